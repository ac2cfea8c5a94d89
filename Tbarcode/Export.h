// SPDX-License-Identifier: MIT
// Marks the engine's public interface: the shared libraries are built with
// hidden visibility, so only what carries QELVO_API is exported.
#pragma once

#if defined(__GNUC__)
#define QELVO_API __attribute__((visibility("default")))
#else
#define QELVO_API
#endif
