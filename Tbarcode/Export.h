// SPDX-License-Identifier: MIT
// Marks the engine's public interface: the shared libraries are built with
// hidden visibility, so only what carries QELVO_API is exported. A class
// marked so exports every member; its private functions carry QELVO_LOCAL,
// so that they can change without touching the libraries' ABI.
#pragma once

#if defined(__GNUC__)
#define QELVO_API __attribute__((visibility("default")))
#define QELVO_LOCAL __attribute__((visibility("hidden")))
#else
#define QELVO_API
#define QELVO_LOCAL
#endif
