// SPDX-License-Identifier: MIT
// The application as a whole: its title, its modal boxes and the one handler
// that reports every failure an event handler lets through.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <QString>

namespace qelvo {

// Captions the window, the task-bar entry and every message box.
QString ApplicationTitle();

// Title, names and icon of the running QApplication.
void InitApplication();

enum class TMessageKind { Information, Error };

struct TMessage {
    TMessageKind Kind = TMessageKind::Information;
    QString Caption;
    QString Text;
};

// Every modal box of the program passes through here, so tests can record
// them instead of blocking in a dialog's event loop.
using TMessageBoxSeam = std::function<void(const TMessage&)>;
void SetMessageBoxSeam(TMessageBoxSeam seam);  // an empty one restores real boxes

void ShowMessageBox(const TMessage& message);

// A modal information box with one OK button, captioned with the title.
void ShowMessage(const QString& text);

// The message as the error box shows it: a full stop is appended when the
// last character sorts after ".".
QString ErrorBoxText(const QString& message);

// The application-level handler: a modal error box for the failure.
void HandleException(const std::exception_ptr& error) noexcept;

// Runs one event handler. Nothing may unwind through Qt's event dispatch, so
// every failure ends in HandleException and the window stays usable.
template <class Handler>
void Guarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

}  // namespace qelvo
