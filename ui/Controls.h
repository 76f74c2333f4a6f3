#pragma once

#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>

// Windows here are laid out by absolute geometry, like the dialogs users of
// this program know; these helpers keep each control to one line.

// The frame of every fixed-size window: a caption with the system menu and a
// close box, nothing to resize or maximise. Or it with the window's kind.
constexpr Qt::WindowFlags kFixedFrame = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Names a window, gives it its caption, fixed client size, the window font
// and its background colour.
void SetUpWindow(QWidget* window, const char* name, const QString& caption, int width, int height,
                 const QColor& background);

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

// Runs `handler` each time the window becomes the active window, before the
// window itself handles the activation; a failure is shown, not thrown.
void OnActivation(QWidget* window, std::function<void()> handler);

// A window whose controls are made when it is first shown, or first needed,
// not when the program starts: most runs never open most windows, and
// making their controls is most of what they cost. What must hold from the
// start (the colours a dialog starts with, a date) the window keeps until
// then.
template <typename Window>
class TBuiltOnFirstShow : public Window {
public:
    using Window::Window;

    // Makes the controls now, if they are not made yet.
    void EnsureBuilt()
    {
        if (m_built)
            return;
        m_built = true;
        Build();
    }
    bool IsBuilt() const { return m_built; }

    void setVisible(bool visible) override
    {
        if (visible)
            EnsureBuilt();
        Window::setVisible(visible);
    }

protected:
    virtual void Build() = 0;

private:
    bool m_built = false;
};

// A group box whose inside shows its background colour exactly: the style
// draws the frame and the title, but the shading some styles lay over the
// inside would turn a colour the user chose into a slightly different one.
class TGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // Where the group's own colour shows, inside the frame line (the title
    // stands on it).
    QRect InsideRect() const;
    QRect TitleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

template <typename W>
W* Place(W* widget, const char* name, int x, int y, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, width, height);
    return widget;
}
