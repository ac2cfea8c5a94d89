// SPDX-License-Identifier: MIT
// How a read-back entry answers: its texts through the query's callback,
// and every failure as a text and a status, since nothing may unwind into
// the exporter that loaded the module.
#pragma once

#include <exception>
#include <new>
#include <string_view>

#include "ReadBackModule.h"

namespace qelvo::cli {

template <class TQuery>
void Tell(const TQuery& query, TReadBackText which, std::string_view text)
{
    query.Answer(query.Context, which, text.data(), text.size());
}

// What `work` returns, or ReadBackFailed with the failure's message told.
template <class TQuery, class TWork>
int Answered(const TQuery& query, TWork work) noexcept
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        Tell(query, TReadBackText::Error, "out of memory");
    } catch (const std::exception& e) {
        Tell(query, TReadBackText::Error, e.what());
    } catch (...) {
        Tell(query, TReadBackText::Error, "the read-back failed");
    }
    return ReadBackFailed;
}

}  // namespace qelvo::cli
