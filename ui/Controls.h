#pragma once

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>

// Windows here are laid out by absolute geometry, like the dialogs users of
// this program know; these helpers make each control in one line, in the
// pixel fonts those layouts were measured with, fitted so that no text is
// cut by the edge of a fixed-size window.

// The window font: the platform's sans-serif at the given pixel size.
QFont PixelFont(int pixelSize, bool bold = false);
// The application's font is `font` while the scope lasts. A line edit lays
// out its text in the application's font before it takes its own, which
// would load a face that nothing shown uses: made within such a scope, under
// the font it will show, it loads none.
class TApplicationFontScope {
public:
    explicit TApplicationFontScope(const QFont& font);
    ~TApplicationFontScope();
    TApplicationFontScope(const TApplicationFontScope&) = delete;
    TApplicationFontScope& operator=(const TApplicationFontScope&) = delete;

private:
    QFont m_previous;
};

// The largest font whose line height fits the given cell height.
QFont CellHeightFont(int cellHeight, bool bold = false);

// A label sized to its text, at (x, y).
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y, const QFont& font);
// Shrinks the label's font until its text ends at or before `right`, so that
// no text is ever cut by the edge of a fixed-size window.
void FitLabel(QLabel* label, int right);
// The lines of one paragraph share one font: the largest, up to their own,
// at which every line ends at or before `right`.
void FitParagraph(const QList<QLabel*>& lines, int right);
// Sets the largest font, up to `pixelSize`, at which the text fits the
// width of a label of fixed size, so that a long text shrinks rather than
// being cut.
void FitTextToFixedLabel(QLabel* label, int pixelSize);
// The largest size strictly between `lowest` and `highest` for which `fits`
// holds, or `lowest` when there is none; `highest` is known not to fit.
// `estimate` is where the search starts: a good one costs two or three tries.
int LargestFitting(int lowest, int highest, int estimate, const std::function<bool(int)>& fits);

// Return and keypad Enter press the button while it has the focus.
void PressOnReturn(QPushButton* button);
// CellHeightFont(cellHeight, bold) for the label and then FitLabel(label,
// right), in one search over the sizes that fit both: the same size, found
// trying each size once (each size tried loads a font of its own).
void FitLabelInCell(QLabel* label, int cellHeight, bool bold, int right);
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, int x, int y, int width, int height);
// Gives the button its glyph when it is first shown. Reading a stock icon's
// images (or drawing our own) is better paid when a dialog first opens than
// on every start for dialogs that may never open.
void SetIconWhenShown(QPushButton* button, std::function<QIcon()> icon);

// An edit box of 121 x 21 at (x, y) taking at most ten characters, with its
// caption on the left, three pixels away, named like the box plus "Label".
QLineEdit* NewLabeledEdit(QWidget* parent, const char* name, const QString& caption, int x, int y, QLabel** label);

template <typename W>
W* Place(W* widget, const char* name, int x, int y, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, width, height);
    return widget;
}
