// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

using namespace Graphics;

void TForm1::ShowValue(TPanel *Panel, const QString &Text, bool Highlight)
{
    Panel->setCaption(Text);
    if (Highlight)
        PaintWritten(Panel);
}

void TForm1::PaintPanel(TPanel *Panel, int Mode)
{
    switch (Mode) {
    case -1: Panel->setColor(clRead); break;
    case 0: Panel->setColor(clInfoBk); break;
    case 1: Panel->setColor(clYellow); break;
    default: break;
    }
}

void TForm1::PaintRead(TPanel *Panel)
{
    PaintPanel(Panel, -1);
}

void TForm1::PaintNormal(TPanel *Panel)
{
    PaintPanel(Panel, 0);
}

void TForm1::PaintWritten(TPanel *Panel)
{
    PaintPanel(Panel, 1);
}

void TForm1::ResetCells()
{
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            ZA[r][c]->setColor(clInfoBk);
}

void TForm1::PaintCell(int Row, int Col, TColor Color)
{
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
    PaintCell(Row, Col, clYellow);
}

void TForm1::SetCell(int Value, int Row, int Col, bool Highlight)
{
    A[Row][Col] = Value;
    ZA[Row][Col]->setCaption(QString::number(Value));
    if (Highlight)
        PaintCellWritten(Row, Col);
}
