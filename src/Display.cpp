// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

// The display operations: the listing's highlight and letter colours, the
// value boxes and cells of the memory area. Their contracts are in Unit1.h.

using namespace Graphics;

void TForm1::HighlightLine(int N)
{
    for (TLabel *line : ACodeString)
        line->setColor(clWhite);
    if (N >= 1 && N <= int(ACodeString.size()))
        ACodeString[std::size_t(N - 1)]->setColor(clCurrentLine);
}

// Recolours every line, wiping any earlier tint, so TintLines has to come after it.
void TForm1::MarkLines(const TLineSet &Lines)
{
    for (int m = 1; m <= int(ACodeString.size()); ++m)
        ACodeString[std::size_t(m - 1)]->setFontColor(Lines.contains(m) ? clMarked : clBlack);
}

void TForm1::TintLines(const TLineSet &Lines)
{
    for (int m = 1; m <= int(ACodeString.size()); ++m)
        if (Lines.contains(m))
            ACodeString[std::size_t(m - 1)]->setFontColor(clTinted);
}

void TForm1::ShowValue(TControl *Panel, const QString &Text, bool Highlight)
{
    Panel->setCaption(Text);
    if (Highlight)
        PaintWritten(Panel);
}

void TForm1::PaintPanel(TControl *Panel, int Mode)
{
    switch (Mode) {
    case -1: Panel->setColor(clRead); break;
    case 0: Panel->setColor(clNormal); break;
    case 1: Panel->setColor(clWritten); break;
    // Any other mode, such as 2, leaves the colour as it was.
    default: break;
    }
}

void TForm1::PaintRead(TControl *Panel)
{
    PaintPanel(Panel, -1);
}

void TForm1::PaintNormal(TControl *Panel)
{
    PaintPanel(Panel, 0);
}

void TForm1::PaintWritten(TControl *Panel)
{
    PaintPanel(Panel, 1);
}

void TForm1::ResetCells()
{
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            ZA[r][c]->setColor(clNormal);
}

void TForm1::PaintCell(int Row, int Col, TColor Color)
{
    // Comparing instead of indexing with Row and Col makes coordinates outside the array, such as
    // row 4, paint nothing.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            if (r == Row && c == Col)
                ZA[r][c]->setColor(Color);
}

void TForm1::PaintCellRead(int Row, int Col)
{
    PaintCell(Row, Col, clRead);
}

void TForm1::PaintCellWritten(int Row, int Col)
{
    PaintCell(Row, Col, clWritten);
}

void TForm1::SetCell(int Value, int Row, int Col, bool Highlight)
{
    // Row and Col index directly here, unlike in PaintCell, so callers must keep them within 1 to
    // 3 and 1 to 5.
    A[Row][Col] = Value;
    ZA[Row][Col]->setCaption(QString::number(Value));
    if (Highlight)
        PaintCellWritten(Row, Col);
}
