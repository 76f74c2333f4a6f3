// The program among the desktop's own: the toolkit's texts in Czech while the
// program's message boxes keep their fixed English titles and captions, and
// the user guide opened from the help window with the desktop's program.

#include "TestSupport.h"

#include "Application.h"
#include "EnhancedEdit.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"
#include "Unit6.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// The folder where the Qt build keeps its .qm translations. Rows that want no translation pass an
// empty temporary directory instead.
QString TranslationsPath() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

// Captions as the user reads them: no mnemonic mark, no shortcut.
QStringList Captions(const QList<QAction*>& actions)
{
    QStringList captions;
    for (const QAction* action : actions) {
        // Separators carry no text and are skipped. For other actions, section keeps what comes
        // before a tab (the shortcut column) and remove drops mnemonic marks, so "&Copy\tCtrl+C"
        // becomes "Copy".
        if (!action->isSeparator())
            captions << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    return captions;
}

// Opens the widget's context menu as a right click does and returns the
// captions of the menu that pops up.
QStringList ContextMenuOf(QWidget* widget)
{
    QStringList captions;
    // The event is aimed at the widget's centre, in local and global coordinates, as a right click
    // there would deliver it.
    const QPoint inside = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, widget->mapToGlobal(inside));
    // The menu may run its own event loop inside sendEvent, so its captions can't be read after
    // the call. A 5 ms timer instead looks for the active popup, reads it, and closes it, which
    // also ends that loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Menus are popups, not modal widgets, so activePopupWidget is the one to look at.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll.stop();
            captions = Captions(menu->actions());
            menu->close();
        }
    });
    poll.start();
    QApplication::sendEvent(widget, &event);
    // A menu that only pops up (rather than running its own loop) is caught here.
    if (!QTest::qWaitFor([&] { return !poll.isActive(); }, 2000))
        poll.stop();
    return captions;
}

// The title of the colour dialog that "Změnit" opens in the settings dialog.
QString ColourDialogTitle()
{
    QString title;
    // The outer callback runs inside the settings dialog's modal loop. In it, the inner WhenModal
    // catches the colour dialog that Button1 opens, reads its title and rejects it, so no colour
    // is chosen.
    auto settings = WhenModal(QStringLiteral("Nastaveni"), [&](QWidget*) {
        auto chosen = WhenModal(QStringLiteral("ColorDialog1"), [&](QWidget* dialog) {
            title = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::mouseClick(Nastaveni->Button1, Qt::LeftButton);
        QVERIFY(*chosen);
        // Cancelling the settings dialog ends the outer modal loop, so the click on Form1's
        // Button3 below can return.
        QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton); // "Storno"
    });
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    // QVERIFY returns from the function it sits in, and this function returns a QString, so the
    // check is wrapped in a lambda.
    [&] { QVERIFY(*settings); }();
    return title;
}

// Records the URLs the desktop was asked to open.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    // Filled by open(), which setUrlHandler registers for file URLs. A test sees which file would
    // have been opened without any program starting; cleanup() empties it.
    QList<QUrl> opened;
public slots:
    // setUrlHandler invokes this by the name "open", so it must stay a slot taking a QUrl.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Each test function gets freshly built windows: init creates them and shows Form1. cleanup unsets
// the URL handler, clears the recorder, deletes the guide copy, then drops the translator and the
// environment.
class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolkitTranslationChosen_data();
    void toolkitTranslationChosen();
    void toolkitTextsInCzech_data();
    void toolkitTextsInCzech();
    void messageBoxesKeepEnglish_data();
    void messageBoxesKeepEnglish();

    void guideLooked();
    void guideOpensFromHelpWindow();
    void missingGuideSaysSo();
    void failedOpenSaysSo();

private:
    // Clicks Label7 while the help window runs modally, the way a user opens it.
    void ClickGuideLine();
    // The guide's path next to the test executable, which guideLooked shows is the first place
    // looked. init and cleanup delete it, so only tests that copy it there find it.
    QString GuideBesideTests() const;

    // Recreated in init and destroyed in cleanup, so no test sees another's windows or messages.
    std::unique_ptr<TTestEnvironment> env;
    // Owns the toolkit translation a test installed. Deleting a QTranslator uninstalls it, so the
    // reset in cleanup returns the toolkit to English.
    std::unique_ptr<QTranslator> translator;
    TUrlRecorder recorder;
};

// The program as main() starts it for a user whose locale is Czech (see
// main() below): the toolkit's own texts come in Czech.
class TestCzechStartUp : public QObject {
    Q_OBJECT

private slots:
    void startUpSpeaksCzech();
};

// Relies on main() having set LC_ALL to cs_CZ.UTF-8 before TApplication was built, so
// StartApplication finds a Czech user.
void TestCzechStartUp::startUpSpeaksCzech()
{
    TTestEnvironment env;
    StartApplication();
    QVERIFY(Form1 && Form1->isVisible());
    QCOMPARE(QCoreApplication::translate("QColorDialog", "Select Color"), QStringLiteral("Vybrat barvu"));
    // The translation belongs to the application; take it away again.
    const QList<QTranslator*> installed = qApp->findChildren<QTranslator*>();
    QCOMPARE(installed.size(), 1);
    delete installed.front();
    DestroyApplicationWindows();
    QCOMPARE(QCoreApplication::translate("QColorDialog", "Select Color"), QStringLiteral("Select Color"));
}

void TestDesktop::init()
{
    env = std::make_unique<TTestEnvironment>();
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Removes a guide copy that an earlier, interrupted run may have left, so missingGuideSaysSo
    // finds none.
    QFile::remove(GuideBesideTests());
}

void TestDesktop::cleanup()
{
    // Gives file URLs back to the desktop's own handling after the tests that routed them to the
    // recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    recorder.opened.clear();
    QFile::remove(GuideBesideTests());
    translator.reset();
    env.reset();
}

QString TestDesktop::GuideBesideTests() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(GuideFileName());
}

// Only Czech with the translation files present yields an installed translator. Slovak, German, C,
// or Czech with an empty folder yield none.
void TestDesktop::toolkitTranslationChosen_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("translationsThere");
    QTest::addColumn<bool>("installed");
    QTest::newRow("Czech") << QLocale(QLocale::Czech, QLocale::Czechia) << true << true;
    QTest::newRow("Czech, no translations") << QLocale(QLocale::Czech, QLocale::Czechia) << false << false;
    QTest::newRow("Slovak") << QLocale(QLocale::Slovak, QLocale::Slovakia) << true << false;
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << true << false;
    QTest::newRow("C") << QLocale::c() << true << false;
}

void TestDesktop::toolkitTranslationChosen()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, translationsThere);
    QFETCH(bool, installed);
    // Every row relies on the Czech file existing, so its absence fails at once, naming the script
    // that fetches it.
    QVERIFY2(QFile::exists(TranslationsPath() + QStringLiteral("/qtbase_cs.qm")),
             "the toolkit's Czech translation is missing: run scripts/deps.sh");
    // The empty folder is the translations path for rows where the files are absent. It is deleted
    // when the test function returns.
    const QTemporaryDir empty;
    translator.reset(InstallToolkitTranslation(locale, translationsThere ? TranslationsPath() : empty.path()));
    // A null result means nothing was installed. translator owns a non-null one, so the next reset
    // uninstalls it.
    QCOMPARE(translator != nullptr, installed);
    const QString title = QCoreApplication::translate("QColorDialog", "Select Color");
    // The colour dialog's title shows whether the toolkit speaks Czech. The English text comes
    // back exactly when nothing was installed.
    QCOMPARE(title == QStringLiteral("Select Color"), !installed);
}

void TestDesktop::toolkitTextsInCzech_data()
{
    QTest::addColumn<bool>("translationsThere");
    QTest::addColumn<QString>("colourDialog");
    QTest::addColumn<QStringList>("editMenu");
    QTest::addColumn<QStringList>("datePickerMenu");
    QTest::newRow("Czech") << true << QStringLiteral("Vybrat barvu")
                           << QStringList{QStringLiteral("Vyjmout"), QStringLiteral("Kopírovat"),
                                          QStringLiteral("Vložit"), QStringLiteral("Vybrat vše")}
                           << QStringList{QStringLiteral("Vybrat vše"), QStringLiteral("Krok nahoru"),
                                          QStringLiteral("Krok dolů")};
    // Without the translation the toolkit keeps its English, and works.
    QTest::newRow("translation missing")
        << false << QStringLiteral("Select Color")
        << QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                       QStringLiteral("Select All")}
        << QStringList{QStringLiteral("Select All"), QStringLiteral("Step up"), QStringLiteral("Step down")};
}

void TestDesktop::toolkitTextsInCzech()
{
    QFETCH(bool, translationsThere);
    QFETCH(QString, colourDialog);
    QFETCH(QStringList, editMenu);
    QFETCH(QStringList, datePickerMenu);
    const QTemporaryDir empty;
    translator.reset(InstallToolkitTranslation(QLocale(QLocale::Czech, QLocale::Czechia),
                                               translationsThere ? TranslationsPath() : empty.path()));
    // Installing the Czech translation from an empty folder must fail, and the rest of the row
    // then checks the English texts.
    QCOMPARE(translator != nullptr, translationsThere);

    QCOMPARE(ColourDialogTitle(), colourDialog);

    // Only the expected captions must be present, so other entries in Edit1's menu don't matter.
    const QStringList edit = ContextMenuOf(Form1->Edit1);
    for (const QString& caption : editMenu)
        QVERIFY2(edit.contains(caption), qPrintable(edit.join(QStringLiteral(" | "))));

    // The date picker sits on CreateUser, which has to be shown and exposed before a context menu
    // can pop up. It is hidden straight after.
    CreateUser->show();
    QVERIFY(QTest::qWaitForWindowExposed(CreateUser));
    const QStringList date = ContextMenuOf(CreateUser->DateTimePicker1);
    CreateUser->hide();
    for (const QString& caption : datePickerMenu)
        QVERIFY2(date.contains(caption), qPrintable(date.join(QStringLiteral(" | "))));
}

void TestDesktop::messageBoxesKeepEnglish_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer"); // the key pressed, or 0 for the close box
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    // What ConfirmBox must return for the answer given.
    QTest::addColumn<bool>("consent");
    const QStringList ok{QStringLiteral("OK")};
    // Captions are compared sorted, mnemonic marks kept, so "&No" comes before "&Yes".
    const QStringList yesNo{QStringLiteral("&No"), QStringLiteral("&Yes")};
    QTest::newRow("plain") << int(TMessageKind::Plain) << int(Qt::Key_Return) << QStringLiteral("Quoralix")
                           << int(QMessageBox::NoIcon) << ok << QStringLiteral("OK") << false;
    QTest::newRow("error") << int(TMessageKind::Error) << int(Qt::Key_Escape) << QStringLiteral("Error")
                           << int(QMessageBox::Critical) << ok << QStringLiteral("OK") << false;
    QTest::newRow("information") << int(TMessageKind::Information) << 0 << QStringLiteral("Information")
                                 << int(QMessageBox::Information) << ok << QStringLiteral("OK") << false;
    QTest::newRow("exception") << int(TMessageKind::Exception) << int(Qt::Key_Return) << QStringLiteral("Quoralix")
                               << int(QMessageBox::Critical) << ok << QStringLiteral("OK") << false;
    QTest::newRow("confirm, Enter") << int(TMessageKind::Confirmation) << int(Qt::Key_Return)
                                    << QStringLiteral("Confirm") << int(QMessageBox::Question) << yesNo
                                    << QStringLiteral("&Yes") << true;
    QTest::newRow("confirm, Esc") << int(TMessageKind::Confirmation) << int(Qt::Key_Escape)
                                  << QStringLiteral("Confirm") << int(QMessageBox::Question) << yesNo
                                  << QStringLiteral("&Yes") << false;
    // Closing a confirmation box with its close box counts as Esc: no consent.
    QTest::newRow("confirm, close box") << int(TMessageKind::Confirmation) << 0 << QStringLiteral("Confirm")
                                        << int(QMessageBox::Question) << yesNo << QStringLiteral("&Yes") << false;
}

// Real boxes, shown without the test hook, under the toolkit's Czech texts.
void TestDesktop::messageBoxesKeepEnglish()
{
    QFETCH(int, kind);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    QFETCH(bool, consent);
    translator.reset(InstallToolkitTranslation(QLocale(QLocale::Czech, QLocale::Czechia), TranslationsPath()));
    QVERIFY(translator);
    // With the hook cleared, the helpers show real QMessageBox windows, so the titles and buttons
    // checked are the ones a user sees under Czech toolkit texts.
    SetMessageHook({});

    QString shownTitle;
    QString shownText;
    int shownIcon = -1;
    QStringList shownButtons;
    QString shownDefault;
    QTimer poll;
    poll.setInterval(5);
    // Each box blocks in its own modal loop, so a 5 ms timer inspects the active modal QMessageBox
    // once it is visible. The timer is stopped before the box is answered, so the same box is
    // never read twice.
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        shownTitle = box->windowTitle();
        shownText = box->text();
        shownIcon = box->icon();
        for (const QAbstractButton* button : box->buttons())
            shownButtons << button->text();
        shownButtons.sort();
        // A box without a default button leaves shownDefault empty, which no row expects.
        if (box->defaultButton())
            shownDefault = box->defaultButton()->text();
        // Answer 0 means the close box. Otherwise the row's key is pressed on the box.
        if (answer == 0)
            box->close();
        else
            QTest::keyClick(box, Qt::Key(answer));
    });
    poll.start();

    const QString text = QStringLiteral("Zpráva pro zkoušku");
    bool consented = false;
    // Each kind calls its own helper. Only ConfirmBox returns an answer, and consented stays false
    // for the others.
    switch (TMessageKind(kind)) {
    case TMessageKind::Plain:
        ShowMessage(text);
        break;
    case TMessageKind::Error:
        ShowErrorBox(text);
        break;
    case TMessageKind::Information:
        ShowInformationBox(text);
        break;
    case TMessageKind::Confirmation:
        consented = ConfirmBox(text);
        break;
    case TMessageKind::Exception:
        ShowExceptionBox(text);
        break;
    }
    // A timer still running means no box was ever seen.
    QVERIFY(!poll.isActive());
    QCOMPARE(shownTitle, title);
    // startsWith, because a box may add to its text. The exception box, for one, ends "Zpráva pro
    // zkoušku" with a full stop.
    QVERIFY(shownText.startsWith(text));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shownButtons, buttons);
    QCOMPARE(shownDefault, defaultButton);
    QCOMPARE(consented, consent);
}

void TestDesktop::guideLooked()
{
    // Beside the program first, then where an install into a prefix puts
    // the documentation (bin/ and share/doc/quoralix/ under one prefix).
    QCOMPARE(GuideCandidates(QStringLiteral("/opt/q/bin")),
             (QStringList{QStringLiteral("/opt/q/bin/čtimě.rtf"), QStringLiteral("/opt/q/share/doc/quoralix/čtimě.rtf")}));
}

// Label6 is clicked first, and it must open nothing. Closing Form2 inside the callback ends its
// modal loop, so the "Pomoc" click returns.
void TestDesktop::ClickGuideLine()
{
    auto shown = WhenModal(QStringLiteral("Form2"), [](QWidget*) {
        QTest::mouseClick(Form2->Label6, Qt::LeftButton); // not a link
        QTest::mouseClick(Form2->Label7, Qt::LeftButton);
        Form2->close();
    });
    QTest::mouseClick(Form1->Button2, Qt::LeftButton); // "Pomoc"
    QVERIFY(*shown);
    QVERIFY(!Form2->isVisible());
}

void TestDesktop::guideOpensFromHelpWindow()
{
    // Copying the guide next to the tests puts it in the first place looked.
    QVERIFY(QFile::copy(QStringLiteral(QUORALIX_GUIDE_PATH), GuideBesideTests()));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    // Form2's controls are built before it is shown, so Label7's text and font can be recorded now
    // and compared after the clicks.
    Form2->EnsureBuilt();
    const QString text = Form2->Label7->text();
    const QFont font = Form2->Label7->font();

    ClickGuideLine();
    // One click asks the desktop to open exactly one file URL, that of the copy, and raises no
    // message.
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(GuideBesideTests())});
    QVERIFY(env->TakeMessages().isEmpty());

    // Without a mouse: Tab reaches the line, Return opens the guide.
    recorder.opened.clear();
    auto keyed = WhenModal(QStringLiteral("Form2"), [](QWidget*) {
        // Label7 already holds focus when the help window opens, so Return alone opens the guide.
        QCOMPARE(Form2->focusWidget(), Form2->Label7);
        QTest::keyClick(Form2->Label7, Qt::Key_Return);
        Form2->close();
    });
    QTest::mouseClick(Form1->Button2, Qt::LeftButton); // "Pomoc"
    QVERIFY(*keyed);
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(GuideBesideTests())});

    // A hand over the line, and nothing else about it changed.
    QCOMPARE(Form2->Label7->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(Form2->Label6->cursor().shape() != Qt::PointingHandCursor);
    QCOMPARE(Form2->Label7->text(), text);
    QCOMPARE(Form2->Label7->font(), font);
    // The line stays plain text in its own font, with no underline and no rich-text link format.
    QVERIFY(!Form2->Label7->font().underline());
    QCOMPARE(Form2->Label7->textFormat(), Qt::AutoText);
}

void TestDesktop::missingGuideSaysSo()
{
    // None of the candidate places may hold a guide, or the missing-guide message would not
    // appear.
    for (const QString& candidate : GuideCandidates(QCoreApplication::applicationDirPath()))
        QVERIFY2(!QFile::exists(candidate), qPrintable(candidate));
    // Any attempt to open a file would land in the recorder, which must stay empty.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

    ClickGuideLine();
    QVERIFY(recorder.opened.isEmpty());
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    QVERIFY2(messages[0].text.startsWith(QStringLiteral("Dokumentace k programu (čtimě.rtf) nebyla nalezena.")),
             qPrintable(messages[0].text));
    // The message names the folder looked in, written with native separators.
    QVERIFY(messages[0].text.contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
}

void TestDesktop::failedOpenSaysSo()
{
    // With no program for the URL the offscreen platform cannot open it;
    // another platform would really open the guide.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("needs the offscreen platform, which opens no documents");
    // The guide exists and no URL handler is set, so the desktop's own opening is tried and fails
    // on the offscreen platform.
    QVERIFY(QFile::copy(QStringLiteral(QUORALIX_GUIDE_PATH), GuideBesideTests()));

    ClickGuideLine();
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    // The path in the message uses native separators and is the copy beside the tests.
    QCOMPARE(messages[0].text, QStringLiteral("Dokumentaci k programu %1 se nepodařilo otevřít. Otevřete ji v "
                                              "textovém procesoru, který umí formát RTF.")
                                   .arg(QDir::toNativeSeparators(GuideBesideTests())));
}

int main(int argc, char** argv)
{
    // The user reads Czech: the start-up takes the toolkit's Czech texts.
    qputenv("LC_ALL", "cs_CZ.UTF-8");
    TApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestCzechStartUp startUp;
    TestDesktop desktop;
    // Both test objects run in one process under the same application. TestCzechStartUp goes first
    // and removes its translator. qExec returns the number of failures, so the OR is non-zero if
    // either object failed.
    return QTest::qExec(&startUp, argc, argv) | QTest::qExec(&desktop, argc, argv);
}

#include "tst_ui_desktop.moc"
