// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProgramData.h"

#include <QString>

#include <memory>

namespace pascal {

// Reads a program's text in one pass, as Wirth's compilers do: each grammar
// rule is one function that checks names and types and emits the
// instructions of what it read. Throws CompileError at the first error.
std::unique_ptr<ProgramData> compileText(const QString &text);

} // namespace pascal
