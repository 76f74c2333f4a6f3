#include "Unit7.h"

#include "Colors.h"
#include "Controls.h"
#include "Errors.h"
#include "FileRegistry.h"
#include "LogFile.h"
#include "Messages.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>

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
    Memo1->setAccessibleName(QStringLiteral("Obsah souboru"));
    OnActivation(this, [this] { FormActivate(); });
}

void TProhlizec::ShowSelected(TSelection selection)
{
    m_selection = std::move(selection);
    show();
    raise();
    activateWindow();
}

void TProhlizec::FormActivate()
{
    Memo1->clear();
    const std::optional<QString> selected = m_selection ? m_selection() : std::nullopt;
    if (!selected)
        throw std::out_of_range("List index out of bounds (-1)");
    const QString name = *selected;
    if (const QString refusal = LogFileNameRefusal(name); !refusal.isEmpty()) {
        ShowErrorBox(QStringLiteral("Soubor „%1“ nelze zobrazit: nejde o název souboru v pracovní složce. %2")
                         .arg(VisibleFileName(name), refusal));
        return;
    }
    // The whole text in one string: a string per line, joined afterwards,
    // would build a long file's text twice.
    QString text;
    try {
        text = ReadLogText(name);
    } catch (const EInOutError& e) {
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(QDir::current().absoluteFilePath(name), QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    Memo1->setPlainText(text);
}
