// SPDX-License-Identifier: MIT
// The shortest Code 128 symbol by a dynamic program over the message: at
// each position, for each subset (A, B, C) and FNC4 latch, the fewest symbol
// characters that reach it. Switches and latches cost what they write.
#include "Code128Auto.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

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

}  // namespace

std::vector<int> Code128AutoValues(std::span<const int> message)
{
    for (const int item : message)
        if (item < 0 || item > Code128MessageFNC1)
            throw Exception("Code 128: message item " + std::to_string(item) + " is not a byte or FNC1");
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
    std::vector<int> message{Code128MessageFNC1};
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
