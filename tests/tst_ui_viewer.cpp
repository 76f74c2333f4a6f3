// The log viewer's activation: it rereads the file each time it becomes the
// active window, and refills the box only when that shows something new.
#include "TestSupport.h"

#include "Encoding.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit7.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

class TestViewer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deletedTextIsRestored();
    void changedFileIsShown_data();
    void changedFileIsShown();
    void unchangedFileKeepsTheBoxAsLeft();
    void unreadableFile_data();
    void unreadableFile();

private:
    // Registers `bytes` as the one log file, opens the viewer on it from the
    // settings dialog and closes the dialog, leaving the viewer shown.
    void View(const QByteArray& bytes);
    // Goes to the main window and back, as the user does.
    static bool ComeBack();
    std::unique_ptr<TTestEnvironment> env;
};

void TestViewer::init()
{
    env = std::make_unique<TTestEnvironment>();
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestViewer::cleanup() { env.reset(); }

void TestViewer::View(const QByteArray& bytes)
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
    env->WriteBytes("novak.log", bytes);
    auto ran = WhenModal(QStringLiteral("Nastaveni"), [](QWidget*) {
        QCOMPARE(Nastaveni->ListBox1->currentRow(), 0);
        QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
        QVERIFY(Activate(Prohlizec));
        QVERIFY(Activate(Nastaveni));
        QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
    });
    Form1->Nastavenprogramu1Click();
    QVERIFY(*ran);
    QVERIFY(Prohlizec->isVisible());
}

bool TestViewer::ComeBack() { return Activate(Form1) && Activate(Prohlizec); }

namespace {

QByteArray Lines(int count, const char* value)
{
    QByteArray bytes = NovakHeader();
    for (int i = 1; i <= count; ++i)
        bytes += "Datum mereni: " + QByteArray::number(i % 28 + 1) + ".3.2024 Namerena hodnota BMI: " + value + "\r\n";
    return bytes;
}

QString Text(const QByteArray& bytes)
{
    QString text = DecodeCp1250(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.chop(1);
    return text;
}

} // namespace

void TestViewer::deletedTextIsRestored()
{
    const QByteArray bytes = Lines(3, "24,7") + Cp1250("poznámka\r\n");
    View(bytes);
    TViewerMemo* memo = Prohlizec->Memo1;
    const QString full = memo->toPlainText();
    QCOMPARE(full, Text(bytes));
    QVERIFY(full.endsWith(QStringLiteral("\npoznámka")));

    // One character with Delete, then a selection of several lines.
    memo->setFocus();
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), full.mid(1));
    QVERIFY(ComeBack());
    QCOMPARE(memo->toPlainText(), full);

    memo->setFocus();
    memo->moveCursor(QTextCursor::Down);
    memo->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);
    QTest::keyClick(memo, Qt::Key_Delete);
    QVERIFY(memo->toPlainText().size() < full.size() / 2);
    QVERIFY(ComeBack());
    QCOMPARE(memo->toPlainText(), full);
    QCOMPARE(env->ReadBytes("novak.log"), bytes);
    QVERIFY(env->TakeMessages().isEmpty());
}

void TestViewer::changedFileIsShown_data()
{
    QTest::addColumn<QByteArray>("after");
    // The same size, so that only the contents tell the change.
    QTest::newRow("one digit") << Lines(40, "24,8");
    QTest::newRow("a record more") << Lines(41, "24,7");
    QTest::newRow("shorter") << Lines(2, "24,7");
    QTest::newRow("emptied") << QByteArray();
}

void TestViewer::changedFileIsShown()
{
    QFETCH(QByteArray, after);
    View(Lines(40, "24,7"));
    QCOMPARE(Prohlizec->Memo1->toPlainText(), Text(Lines(40, "24,7")));
    env->WriteBytes("novak.log", after);
    QVERIFY(ComeBack());
    QCOMPARE(Prohlizec->Memo1->toPlainText(), Text(after));
    // Back to what was shown first: a change again.
    env->WriteBytes("novak.log", Lines(40, "24,7"));
    QVERIFY(ComeBack());
    QCOMPARE(Prohlizec->Memo1->toPlainText(), Text(Lines(40, "24,7")));
    QVERIFY(env->TakeMessages().isEmpty());
}

void TestViewer::unchangedFileKeepsTheBoxAsLeft()
{
    // Refilling would put the cursor back at the start and scroll to the top.
    View(Lines(200, "24,7"));
    TViewerMemo* memo = Prohlizec->Memo1;
    memo->moveCursor(QTextCursor::End);
    memo->ensureCursorVisible();
    const int position = memo->textCursor().position();
    const int scrolled = memo->verticalScrollBar()->value();
    QVERIFY(position > 0);
    QVERIFY(scrolled > 0);
    QVERIFY(ComeBack());
    QCOMPARE(memo->textCursor().position(), position);
    QCOMPARE(memo->verticalScrollBar()->value(), scrolled);
    QCOMPARE(memo->toPlainText(), Text(Lines(200, "24,7")));

    // The file rewritten with the same bytes is no change either.
    env->WriteBytes("novak.log", Lines(200, "24,7"));
    QVERIFY(ComeBack());
    QCOMPARE(memo->textCursor().position(), position);
    QVERIFY(env->TakeMessages().isEmpty());
}

// A file the viewer cannot read: missing when the viewer is opened on it,
// a folder in its place, or deleted while the viewer shows it. The box is
// left empty and the default exception box names the file and the reason;
// once the file is there, coming back shows it.
void TestViewer::unreadableFile_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "File not found";
    QTest::newRow("folder in its place") << "folder" << "File access denied";
    QTest::newRow("deleted while shown") << "deleted" << "File not found";
}

void TestViewer::unreadableFile()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    const QByteArray bytes = Lines(5, "24,7");
    if (obstacle == "deleted") {
        View(bytes);
        QVERIFY(QFile::remove(env->PathOf("novak.log")));
        QVERIFY(ComeBack());
    } else {
        env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
        if (obstacle == "folder")
            QVERIFY(QDir(env->Dir()).mkdir("novak.log"));
        OpenSettings(&TForm1::Nastavenprogramu1Click, [] {
            Prohlizec->EnsureBuilt();
            Prohlizec->Memo1->setPlainText(QStringLiteral("stale"));
            QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
            QVERIFY(Activate(Prohlizec));
        });
    }
    QVERIFY(Prohlizec->Memo1->toPlainText().isEmpty());
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Exception);
    QCOMPARE(messages[0].text, QStringLiteral("Cannot open file \"%1\". %2.").arg(env->PathOf("novak.log"), reason));

    if (obstacle == "folder")
        QVERIFY(QDir(env->Dir()).rmdir("novak.log"));
    env->WriteBytes("novak.log", bytes);
    QVERIFY(ComeBack());
    QCOMPARE(Prohlizec->Memo1->toPlainText(), Text(bytes));
}

QTEST_MAIN(TestViewer)
#include "tst_ui_viewer.moc"
