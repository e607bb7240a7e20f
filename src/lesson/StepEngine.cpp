// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Lesson.h"
#include "LessonLines.h"

// One visible step of the lesson program. Each state highlights the line
// about to run, does what that line does to the variables and the display,
// and names the state that follows. A `for` line has two states: one on
// entry that assigns 1, one after each pass that adds 1 and tests against
// the bound, so the loop variable ends one above the bound, as it does in
// the lesson program.

using namespace LessonLines;

void Lesson::AssignI(int value)
{
    x_i = value;
    ShowValue(z_i, QString::number(x_i), true);
}

void Lesson::AssignJ(int value)
{
    x_j = value;
    ShowValue(z_j, QString::number(x_j), true);
}

Lesson::StepResult Lesson::step()
{
    const StepResult result = DoStep();
    if (result == StepResult::Taken)
        m_steps.push_back(snapshot());
    return result;
}

Lesson::StepResult Lesson::DoStep()
{
    switch (NextStep) {
    case 0: // randomize;
        HighlightLine(6);
        clearScreen();
        MarkLines({});
        NextStep = 5;
        break;
    case 5: // for i := 1 to 3 do
        HighlightLine(7);
        AssignI(1);
        MarkLines(fillLoop);
        NextStep = 7;
        break;
    case 7: // for j := 1 to 5 do
        HighlightLine(8);
        TintLines(fillInnerLoop);
        PaintNormal(z_i);
        AssignJ(1);
        NextStep = 10;
        break;
    case 10: // A[i, j] := random(10)+1;
        HighlightLine(9);
        PaintNormal(z_i);
        PaintNormal(z_j);
        ResetCells();
        SetCell(randomValue(), x_i, x_j, true);
        NextStep = 18;
        break;
    case 18: // next j
        HighlightLine(8);
        ResetCells();
        AssignJ(x_j + 1);
        NextStep = x_j > 5 ? 20 : 10;
        break;
    case 20: // next i
        HighlightLine(7);
        MarkLines(fillLoop);
        ResetCells();
        AssignI(x_i + 1);
        NextStep = x_i > 3 ? 28 : 7;
        break;
    case 28: // writeln('Исходный массив:');
        HighlightLine(10);
        ResetCells();
        PaintNormal(z_i);
        PaintNormal(z_j);
        addLine(QStringLiteral("Исходный массив:"));
        addLine(QString());
        MarkLines({});
        NextStep = 30;
        break;
    case 30: // for i := 1 to 3 do
        HighlightLine(11);
        PaintNormal(z_j);
        AssignI(1);
        MarkLines(printLoop1);
        NextStep = 35;
        break;
    case 35: // for j := 1 to 5 do
        HighlightLine(13);
        TintLines(printInnerLoop1);
        PaintNormal(z_i);
        AssignJ(1);
        NextStep = 40;
        break;
    case 40: // write(A[i, j]:3);
        HighlightLine(14);
        PaintNormal(z_i);
        PaintNormal(z_j);
        ResetCells();
        PaintCellRead(x_i, x_j);
        appendToLastLine(A[x_i][x_j]);
        NextStep = 50;
        break;
    case 50: // next j
        HighlightLine(13);
        ResetCells();
        AssignJ(x_j + 1);
        NextStep = x_j > 5 ? 53 : 40;
        break;
    case 53: // writeln;
        HighlightLine(15);
        ResetCells();
        PaintNormal(z_i);
        PaintNormal(z_j);
        addLine(QString());
        MarkLines(printLoop1);
        NextStep = 55;
        break;
    case 55: // next i
        HighlightLine(11);
        MarkLines(printLoop1);
        ResetCells();
        AssignI(x_i + 1);
        NextStep = x_i > 3 ? 70 : 35;
        break;
    case 70: // for i := 1 to 3 do
        HighlightLine(17);
        PaintNormal(z_j);
        PaintNormal(z_k);
        AssignI(1);
        MarkLines(swapLoop);
        NextStep = 80;
        break;
    case 80: // t := A[i,1];
        HighlightLine(19);
        ResetCells();
        PaintCellRead(x_i, 1);
        PaintNormal(z_i);
        PaintNormal(z_j);
        x_k = A[x_i][1];
        ShowValue(z_k, QString::number(x_k), true);
        NextStep = 85;
        break;
    case 85: // A[i,1] := A[i,5];
        HighlightLine(20);
        ResetCells();
        SetCell(A[x_i][5], x_i, 1, true);
        PaintCellRead(x_i, 5);
        PaintNormal(z_k);
        NextStep = 90;
        break;
    case 90: // A[i,5] := t;
        HighlightLine(21);
        ResetCells();
        SetCell(x_k, x_i, 5, true);
        PaintNormal(z_k);
        PaintRead(z_k);
        NextStep = 95;
        break;
    case 95: // next i
        HighlightLine(17);
        MarkLines(swapLoop);
        ResetCells();
        PaintNormal(z_k);
        AssignI(x_i + 1);
        NextStep = x_i > 3 ? 100 : 80;
        break;
    case 100: // writeln('Новый массив:');
        HighlightLine(23);
        ResetCells();
        PaintNormal(z_i);
        PaintNormal(z_j);
        replaceLastLine(QStringLiteral("Новый массив:"));
        addLine(QString());
        MarkLines({});
        NextStep = 110;
        break;
    case 110: // for i := 1 to 3 do
        HighlightLine(24);
        PaintNormal(z_j);
        AssignI(1);
        MarkLines(printLoop2);
        NextStep = 120;
        break;
    case 120: // for j := 1 to 5 do
        HighlightLine(26);
        TintLines(printInnerLoop2);
        PaintNormal(z_i);
        AssignJ(1);
        NextStep = 130;
        break;
    case 130: // write(A[i, j]:3);
        HighlightLine(27);
        PaintNormal(z_i);
        PaintNormal(z_j);
        ResetCells();
        PaintCellRead(x_i, x_j);
        appendToLastLine(A[x_i][x_j]);
        NextStep = 140;
        break;
    case 140: // next j
        HighlightLine(26);
        ResetCells();
        AssignJ(x_j + 1);
        NextStep = x_j > 5 ? 150 : 130;
        break;
    case 150: // writeln;
        HighlightLine(28);
        ResetCells();
        PaintNormal(z_i);
        PaintNormal(z_j);
        addLine(QString());
        MarkLines(printLoop2);
        NextStep = 160;
        break;
    case 160: // next i
        HighlightLine(24);
        MarkLines(printLoop2);
        ResetCells();
        AssignI(x_i + 1);
        NextStep = x_i > 3 ? 200 : 120;
        break;
    case 200: // end.
        // The window's Stop ends the run, as if the user had clicked it.
        return StepResult::Ended;
    default: return StepResult::None;
    }
    return StepResult::Taken;
}
