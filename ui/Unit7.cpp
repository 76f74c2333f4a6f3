#include "Unit7.h"

#include "Colors.h"
#include "Controls.h"
#include "Errors.h"
#include "LogFile.h"
#include "Messages.h"
#include "Unit4.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QTextDocument>

#include <stdexcept>

TProhlizec* Prohlizec = nullptr;

bool TViewerMemo::Memo1KeyPress(const QKeyEvent* event) const
{
    return !event->text().isEmpty() && event->key() != Qt::Key_Delete;
}

void TViewerMemo::keyPressEvent(QKeyEvent* event)
{
    if (Memo1KeyPress(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TProhlizec::TProhlizec(QWidget* parent)
    : QWidget(parent, Qt::Window | kFixedFrame)
{
    SetUpWindow(this, "Prohlizec", QStringLiteral("Prohlížení .log souborů"), 407, 217, SystemButtonFaceColor());
    Memo1 = Place(new TViewerMemo(this), "Memo1", 0, 0, 406, 216);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setUndoRedoEnabled(false);
    // Any change to the box, by the user or by the program, leaves it no
    // longer showing the file as read; Show() marks it whole again.
    connect(Memo1->document(), &QTextDocument::contentsChanged, this, [this] { m_shownIntact = false; });
}

void TProhlizec::FormActivate()
{
    const int row = Nastaveni->ListBox1->currentRow();
    if (row < 0 || !Nastaveni->ListBox1->item(row)->isSelected()) {
        ShowNothing();
        throw std::out_of_range("List index out of bounds (-1)");
    }
    const QString name = Nastaveni->ListBox1->item(row)->text();
    try {
        // Filling the box with a long file takes seconds, and the viewer is
        // activated each time the user comes back to it: the box is
        // refilled only when it would then show something else. Text the
        // user deleted in the box counts, so coming back restores it.
        if (m_shownIntact && LogFileHoldsBytes(name, m_shownBytes))
            return;
        Show(ReadLogBytes(name));
    } catch (const EInOutError& e) {
        ShowNothing();
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(QDir::current().absoluteFilePath(name), QString::fromUtf8(e.what()))
                                     .toStdString());
    }
}

void TProhlizec::Show(const QByteArray& bytes)
{
    ShowNothing();
    Memo1->setPlainText(LogText(bytes));
    m_shownBytes = bytes;
    m_shownIntact = true;
}

void TProhlizec::ShowNothing()
{
    m_shownBytes = QByteArray();
    Memo1->clear();
}

bool TProhlizec::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        RunGuarded([this] { FormActivate(); });
    return QWidget::event(event);
}
