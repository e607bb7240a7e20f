// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a run stands: the one fact that the buttons, the keys, the timer and
// stepping back follow, rather than what the buttons happen to show.
//
//   Idle ── Start ──▶ ByHand ◀── Pause ──▶ Automatic ◀── Auto ── Idle
//   ByHand, Automatic ── a read ──▶ waiting for input, in the same mode
//   waiting ── the line handed in ──▶ ByHand or Automatic again
//   any of those ── Stop, the program's end or a run-time error ──▶ Ended
//   Ended ── Start, Auto ──▶ as from Idle
//
// Opening a program, and coming back to the lesson, make it Idle.
enum class RunState {
    Idle,                     // no run yet since the program was opened
    ByHand,                   // Next takes each step
    Automatic,                // the timer takes a step each interval
    WaitingForInputByHand,    // an own program waits at read or readln …
    WaitingForInputAutomatic, // … and goes on by itself once it has its line
    Ended,                    // the run is over; a new one may begin
};

// A run goes on, stepping or waiting: Stop is there to end it.
constexpr bool isRunning(RunState state)
{
    return state != RunState::Idle && state != RunState::Ended;
}

// Automatic mode is on, stepping or waiting: Pause leaves it.
constexpr bool isAutomatic(RunState state)
{
    return state == RunState::Automatic || state == RunState::WaitingForInputAutomatic;
}

constexpr bool isWaitingForInput(RunState state)
{
    return state == RunState::WaitingForInputByHand || state == RunState::WaitingForInputAutomatic;
}

// The same run waiting for its input, in the same mode.
constexpr RunState waitingIn(RunState state)
{
    return isAutomatic(state) ? RunState::WaitingForInputAutomatic
                              : RunState::WaitingForInputByHand;
}

// The same run stepping again, in the mode it waited in.
constexpr RunState steppingIn(RunState state)
{
    return isAutomatic(state) ? RunState::Automatic : RunState::ByHand;
}

// What Pause makes of a run: the other mode, still waiting if it waited.
constexpr RunState otherMode(RunState state)
{
    switch (state) {
    case RunState::ByHand: return RunState::Automatic;
    case RunState::Automatic: return RunState::ByHand;
    case RunState::WaitingForInputByHand: return RunState::WaitingForInputAutomatic;
    case RunState::WaitingForInputAutomatic: return RunState::WaitingForInputByHand;
    case RunState::Idle:
    case RunState::Ended: break;
    }
    return state;
}
