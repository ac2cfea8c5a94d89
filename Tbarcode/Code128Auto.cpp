// SPDX-License-Identifier: MIT
// The shortest Code 128 symbol by a dynamic program over the message: at
// each position, for each subset (A, B, C) and FNC4 latch, the fewest symbol
// characters that reach it. Switches and latches cost what they write.
#include "Code128Auto.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "BarcodeErrors.h"
#include "Code128.h"
#include "GS1.h"

namespace qelvo {

namespace {

enum TSet : int { SetA, SetB, SetC };

constexpr int StartValue[3] = {103, 104, 105};
constexpr int Shift = 98;
constexpr int FNC1 = 102;
// The value that changes to subset `to` (written in any other subset).
constexpr int CodeTo[3] = {101, 100, 99};
// FNC4 in subset A and B.
constexpr int FNC4[2] = {101, 100};

constexpr int StateCount = 6;  // subset × latch
// Among symbols of equal length the one found first is kept: C, then B,
// then A, as other encoders choose, so that equal inputs give equal bars.
constexpr int SetOrder[3] = {2, 1, 0};
constexpr int StatesInOrder[StateCount] = {4, 2, 0, 5, 3, 1};
constexpr int StateOf(int set, int latched) { return set * 2 + latched; }
constexpr int SetOf(int state) { return state / 2; }
constexpr int LatchOf(int state) { return state % 2; }

// The value of a 7-bit character in subset A or B, or -1.
constexpr int ValueIn(int set, int base)
{
    if (set == SetA)
        return base < 32 ? base + 64 : base < 96 ? base - 32 : -1;
    return base >= 32 ? base - 32 : -1;
}

constexpr bool IsDigitItem(int item) { return item >= '0' && item <= '9'; }

enum class TStep : std::uint8_t { None, Start, Switch, Latch, FNC1, Pair, Char, ShiftChar };

struct TCell {
    int Cost = std::numeric_limits<int>::max();
    std::int8_t FromState = -1;
    TStep Step = TStep::None;
};

// What a step writes, in order.
void Emit(std::vector<int>& out, TStep step, int fromState, int toState, std::span<const int> message, std::size_t at)
{
    const int set = SetOf(fromState);
    switch (step) {
    case TStep::None:
        break;
    case TStep::Start:
        out.push_back(StartValue[SetOf(toState)]);
        break;
    case TStep::Switch:
        out.push_back(CodeTo[SetOf(toState)]);
        break;
    case TStep::Latch:
        out.push_back(FNC4[set]);
        out.push_back(FNC4[set]);
        break;
    case TStep::FNC1:
        out.push_back(FNC1);
        break;
    case TStep::Pair:
        out.push_back((message[at] - '0') * 10 + (message[at + 1] - '0'));
        break;
    case TStep::Char: {
        const int c = message[at];
        if ((c >= 128) != (LatchOf(fromState) == 1))
            out.push_back(FNC4[set]);
        out.push_back(ValueIn(set, c & 127));
        break;
    }
    case TStep::ShiftChar:
        if ((message[at] >= 128) != (LatchOf(fromState) == 1))
            out.push_back(FNC4[set]);
        out.push_back(Shift);
        out.push_back(ValueIn(1 - set, message[at] & 127));
        break;
    }
}

// How far a step moves along the message.
std::size_t Advance(TStep step)
{
    switch (step) {
    case TStep::Pair:
        return 2;
    case TStep::FNC1:
    case TStep::Char:
    case TStep::ShiftChar:
        return 1;
    default:
        return 0;
    }
}

std::vector<int> ShortestValues(std::span<const int> message);

// Consecutive digits from `at`.
std::size_t DigitRun(std::span<const int> message, std::size_t at)
{
    std::size_t digits = 0;
    while (at + digits < message.size() && IsDigitItem(message[at + digits]))
        ++digits;
    return digits;
}

// Digits from `at` that could stay in C: runs joined by FNC1, up to and
// including the first run of odd length.
std::size_t RunForC(std::span<const int> message, std::size_t at)
{
    std::size_t total = 0;
    while (true) {
        const std::size_t d = DigitRun(message, at);
        total += d;
        at += d;
        if (d % 2 != 0 || at >= message.size() || message[at] != Code128MessageFNC1 ||
            DigitRun(message, at + 1) == 0)
            return total;
        ++at;
    }
}

// The subset a character outside C goes in: A for a control character, B
// otherwise; -1 for a byte above 127, which these rules leave to the
// program.
int SetFor(int item) { return item >= 128 ? -1 : item < 32 ? SetA : SetB; }

// The symbol ISO/IEC 15417's suggested rules give, which is also what other
// encoders draw: Start C for four digits or more (or exactly two), C for a
// run of four or more digits (an odd run after its first digit), a shift
// for one character of the other subset between two of this one. Nothing
// for text with bytes above 127. Among shortest symbols this one is kept,
// so that equal inputs give equal bars.
std::optional<std::vector<int>> SuggestedValues(std::span<const int> message)
{
    std::vector<int> values;
    values.reserve(message.size() + 4);
    const std::size_t n = message.size();
    std::size_t i = 0;
    const bool gs1 = n > 0 && message[0] == Code128MessageFNC1;
    if (gs1)
        i = 1;
    const std::size_t leading = RunForC(message, i);
    int set;
    if (leading >= 4 || (leading == 2 && i + 2 == n)) {
        set = SetC;
    } else {
        // The subset of the first character that is not a digit pair.
        std::size_t k = i;
        while (k < n && message[k] == Code128MessageFNC1)
            ++k;
        set = k < n ? SetFor(message[k]) : SetB;
        // A before B where a control character comes before a lower case one.
        if (set == SetB)
            for (std::size_t j = k; j < n; ++j) {
                if (message[j] >= 96 && message[j] < 128)
                    break;
                if (message[j] < 32) {
                    set = SetA;
                    break;
                }
            }
        if (set < 0)
            return std::nullopt;
    }
    values.push_back(StartValue[set]);
    if (gs1)
        values.push_back(FNC1);
    while (i < n) {
        const int item = message[i];
        if (item >= 128 && item != Code128MessageFNC1)
            return std::nullopt;
        if (set == SetC) {
            if (item == Code128MessageFNC1) {
                values.push_back(FNC1);
                ++i;
                continue;
            }
            if (i + 1 < n && IsDigitItem(item) && IsDigitItem(message[i + 1])) {
                values.push_back((item - '0') * 10 + (message[i + 1] - '0'));
                i += 2;
                continue;
            }
            set = SetFor(item) < 0 ? SetB : SetFor(item);
            values.push_back(CodeTo[set]);
            continue;
        }
        // A run of four digits or more goes in C, an odd one after its
        // first digit; an FNC1 before such a run goes in C too.
        const std::size_t run = RunForC(message, item == Code128MessageFNC1 ? i + 1 : i);
        if (run >= 4 && run % 2 == 0) {
            values.push_back(CodeTo[SetC]);
            set = SetC;
            continue;
        }
        if (item == Code128MessageFNC1) {
            values.push_back(FNC1);
            ++i;
            continue;
        }
        if (ValueIn(set, item) >= 0) {
            values.push_back(ValueIn(set, item));
            ++i;
            continue;
        }
        // One character of the other subset before one of this, or last:
        // a shift.
        const int other = 1 - set;
        const bool single = i + 1 == n || (message[i + 1] != Code128MessageFNC1 && message[i + 1] < 128 &&
                                           ValueIn(set, message[i + 1]) >= 0);
        if (single) {
            values.push_back(Shift);
            values.push_back(ValueIn(other, item));
            ++i;
            continue;
        }
        values.push_back(CodeTo[other]);
        set = other;
    }
    return values;
}

// The fewest values any symbol of the message could have: the start, a
// value for each FNC1 and each character other than a digit, one for two
// digits of a run.
std::size_t LeastValues(std::span<const int> message)
{
    std::size_t least = 1;
    for (std::size_t i = 0; i < message.size();) {
        const std::size_t digits = DigitRun(message, i);
        least += digits > 0 ? (digits + 1) / 2 : 1;
        i += digits > 0 ? digits : 1;
    }
    return least;
}

}  // namespace

std::vector<int> Code128AutoValues(std::span<const int> message)
{
    for (const int item : message)
        if (item < 0 || item > Code128MessageFNC1)
            throw Exception("Code 128: message item " + std::to_string(item) + " is not a byte or FNC1");
    std::optional<std::vector<int>> suggested = SuggestedValues(message);
    // No symbol is shorter than the least length: the search could only
    // find one as long, and the suggested one would be kept. A batch of
    // GS1 labels, digits all through, is spared the search so.
    if (suggested && suggested->size() == LeastValues(message))
        return *suggested;
    std::vector<int> shortest = ShortestValues(message);
    if (suggested && suggested->size() == shortest.size())
        return *suggested;
    return shortest;
}

namespace {

std::vector<int> ShortestValues(std::span<const int> message)
{
    const std::size_t n = message.size();
    std::vector<std::array<TCell, StateCount>> cells(n + 1);
    // A leading FNC1 stands right after the start character.
    const std::size_t first = !message.empty() && message[0] == Code128MessageFNC1 ? 1 : 0;
    for (const int set : SetOrder)
        cells[first][StateOf(set, 0)] = {first ? 2 : 1, -1, TStep::Start};

    auto relax = [&](std::size_t at, int to, int cost, int from, TStep step) {
        TCell& cell = cells[at][to];
        if (cost < cell.Cost)
            cell = {cost, static_cast<std::int8_t>(from), step};
    };
    // Without bytes above 127 a latch never pays, and one round of direct
    // switches settles a position (two switches never beat one).
    const bool extended = std::any_of(message.begin(), message.end(),
                                      [](int item) { return item >= 128 && item != Code128MessageFNC1; });
    const int rounds = extended ? 3 : 1;
    for (std::size_t i = first; i <= n; ++i) {
        auto& here = cells[i];
        // Switches and latches at this position; costs are positive, so
        // a few rounds settle them.
        for (int round = 0; round < rounds; ++round)
            for (const int s : StatesInOrder) {
                if (here[s].Cost == std::numeric_limits<int>::max())
                    continue;
                for (const int set : SetOrder)
                    if (set != SetOf(s))
                        relax(i, StateOf(set, LatchOf(s)), here[s].Cost + 1, s, TStep::Switch);
                if (extended && SetOf(s) != SetC)
                    relax(i, StateOf(SetOf(s), 1 - LatchOf(s)), here[s].Cost + 2, s, TStep::Latch);
            }
        if (i == n)
            break;
        const int item = message[i];
        for (int s = 0; s < StateCount; ++s) {
            const int cost = here[s].Cost;
            if (cost == std::numeric_limits<int>::max())
                continue;
            const int set = SetOf(s);
            if (item == Code128MessageFNC1) {
                relax(i + 1, s, cost + 1, s, TStep::FNC1);
                continue;
            }
            if (set == SetC) {
                if (i + 1 < n && IsDigitItem(item) && IsDigitItem(message[i + 1]))
                    relax(i + 2, s, cost + 1, s, TStep::Pair);
                continue;
            }
            const bool extended = item >= 128;
            const bool latched = LatchOf(s) == 1;
            if (ValueIn(set, item & 127) >= 0)
                relax(i + 1, s, cost + 1 + (extended != latched ? 1 : 0), s, TStep::Char);
            // FNC4 goes before the shift, in the subset it is written in.
            if (ValueIn(1 - set, item & 127) >= 0)
                relax(i + 1, s, cost + 2 + (extended != latched ? 1 : 0), s, TStep::ShiftChar);
        }
    }

    int best = StatesInOrder[0];
    for (const int s : StatesInOrder)
        if (cells[n][s].Cost < cells[n][best].Cost)
            best = s;
    // Walk back: each cell names the state it came from and the step; the
    // position it came from follows from the step.
    struct TTaken {
        TStep Step;
        int From;
        int To;
        std::size_t At;
    };
    std::vector<TTaken> taken;
    std::size_t at = n;
    int state = best;
    while (true) {
        const TCell& cell = cells[at][state];
        const std::size_t from = at - Advance(cell.Step);
        taken.push_back({cell.Step, cell.FromState, state, from});
        if (cell.Step == TStep::Start)
            break;
        at = from;
        state = cell.FromState;
    }
    std::vector<int> values;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        Emit(values, it->Step, it->From, it->To, message, it->At);
        if (it->Step == TStep::Start && first)
            values.push_back(FNC1);
    }
    return values;
}

}  // namespace

std::string Code128AutoLines(std::string_view text)
{
    std::vector<int> message(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        message[i] = static_cast<unsigned char>(text[i]);
    std::string lines;
    AppendCode128Symbol(lines, Code128AutoValues(message));
    return lines;
}

std::vector<int> GS1_128Message(const TGS1ElementString& elements)
{
    std::vector<int> message;
    message.reserve(elements.Message.size() + 1);
    message.push_back(Code128MessageFNC1);
    for (const char c : elements.Message)
        message.push_back(c == GS1GroupSeparator ? Code128MessageFNC1 : static_cast<unsigned char>(c));
    return message;
}

std::string GS1_128Lines(const TGS1ElementString& elements)
{
    std::string lines;
    AppendCode128Symbol(lines, Code128AutoValues(GS1_128Message(elements)));
    return lines;
}

}  // namespace qelvo
