#pragma once

#include <QIcon>

// Small glyphs of our own for the bitmap buttons that have no stock kind;
// QIcon derives the greyed disabled state from them.
QIcon SaveGlyph();
QIcon CancelGlyph();
QIcon DeleteGlyph();
