// SPDX-License-Identifier: MIT
// A panel with an outer lowered and an inner raised one-pixel bevel.
#pragma once

#include <QWidget>

namespace qelvo {

class TBevelPanel : public QWidget {
public:
    static constexpr int BevelWidth = 2;

    explicit TBevelPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qelvo
