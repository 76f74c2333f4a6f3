// The shared helpers of the windows, without any of the program's windows:
// the text of the default exception box and the fitting of fonts to the
// room a fixed layout gives them.

#include "Controls.h"
#include "Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <cstdlib>

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void exceptionText_data();
    void exceptionText();
    void fontFitsMatchSteppingDown();
    void fixedLabelFitMatchesSteppingDown();
    void centredFrame_data();
    void centredFrame();
};

void TestControls::exceptionText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << "Disk full" << "Disk full.";
    QTest::newRow("digit gets one") << "I/O error 28" << "I/O error 28.";
    QTest::newRow("slash sorts above") << "a/" << "a/.";
    QTest::newRow("exclamation stays") << "Chyba!" << "Chyba!";
    QTest::newRow("full stop stays") << "Hotovo." << "Hotovo.";
    QTest::newRow("hyphen sorts below") << "a-" << "a-";
    QTest::newRow("empty stays") << "" << "";
    QTest::newRow("accented letter") << "Soubor č" << "Soubor č.";
}

void TestControls::exceptionText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ExceptionBoxText(message), shown);
}

// The fits search for the right font size in a few tries; they must land on
// the size found by stepping down one pixel at a time from the largest.
void TestControls::fontFitsMatchSteppingDown()
{
    for (const bool bold : {false, true}) {
        for (int cell = 1; cell <= 80; cell += cell < 20 ? 1 : 6) {
            int size = cell;
            while (size > 6 && QFontMetrics(PixelFont(size, bold)).height() > cell)
                --size;
            const QFont font = CellHeightFont(cell, bold);
            QVERIFY2(font.pixelSize() == size && font.bold() == bold, qPrintable(QString::number(cell)));
        }
    }

    QWidget parent;
    const QStringList texts{"Quoralix", "i", QString(),
                            QStringLiteral("Trpíte velice silnou obezitou!!! Nebezpečí ohrožení zdraví!!!")};
    for (const QString& text : texts) {
        for (const int start : {5, 6, 7, 11, 16, 53}) {
            for (const int right : {-5, 0, 10, 40, 90, 150, 270, 600}) {
                QLabel stepped(text, &parent);
                QLabel searched(text, &parent);
                for (QLabel* label : {&stepped, &searched}) {
                    label->setFont(PixelFont(start, true));
                    label->move(4, 2);
                }
                QFont font = stepped.font();
                stepped.adjustSize();
                while (stepped.x() + stepped.width() > right && font.pixelSize() > 6) {
                    font.setPixelSize(font.pixelSize() - 1);
                    stepped.setFont(font);
                    stepped.adjustSize();
                }
                FitLabel(&searched, right);
                const QString what = text + " from " + QString::number(start) + " to " + QString::number(right);
                QVERIFY2(searched.font() == stepped.font(), qPrintable(what));
                QVERIFY2(searched.geometry() == stepped.geometry(), qPrintable(what));
            }
        }
    }
}

// A label of fixed size (the save dialog's value) keeps the largest size,
// from its own downwards, at which its text fits; the few tries of the
// search land where stepping down one pixel at a time would.
void TestControls::fixedLabelFitMatchesSteppingDown()
{
    QWidget parent;
    const QStringList texts{"24,7", "-24,7", "1,23456789012346E20", "0,000123456789012346", QString()};
    for (const QString& text : texts) {
        for (const int width : {1, 20, 40, 81, 200}) {
            QLabel stepped(text, &parent);
            QLabel searched(text, &parent);
            for (QLabel* label : {&stepped, &searched}) {
                label->setGeometry(95, 0, width, 37);
                label->setFont(PixelFont(11));
            }
            QFont font = PixelFont(32);
            stepped.setFont(font);
            while (stepped.sizeHint().width() > stepped.width() && font.pixelSize() > 8) {
                font.setPixelSize(font.pixelSize() - 1);
                stepped.setFont(font);
            }
            FitTextToFixedLabel(&searched, 32);
            const QString what = text + " in " + QString::number(width);
            QVERIFY2(searched.font() == stepped.font(), qPrintable(what));
            QCOMPARE(searched.size(), QSize(width, 37));
        }
    }
}

// A box's frame is centred on the free area of the screen, the title bar
// and the taskbar's missing strip included: the eye sees the frame.
void TestControls::centredFrame_data()
{
    QTest::addColumn<QSize>("inside");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("topLeft");

    QTest::newRow("no frame") << QSize(270, 72) << QMargins() << QRect(0, 0, 1024, 768) << QPoint(377, 348);
    QTest::newRow("title bar, taskbar below") << QSize(270, 72) << QMargins(4, 27, 4, 4) << QRect(0, 0, 1024, 743)
                                              << QPoint(377, 347);
    QTest::newRow("odd sizes, second screen") << QSize(301, 99) << QMargins(1, 20, 3, 2)
                                              << QRect(1920, 100, 1280, 900) << QPoint(2408, 509);
}

void TestControls::centredFrame()
{
    QFETCH(QSize, inside);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, topLeft);
    const QPoint placed = CentredInsideTopLeft(inside, frame, available);
    QCOMPARE(placed, topLeft);
    const QRect outer(placed - QPoint(frame.left(), frame.top()), inside.grownBy(frame));
    QVERIFY(std::abs(outer.center().x() - available.center().x()) <= 1);
    QVERIFY(std::abs(outer.center().y() - available.center().y()) <= 1);
}

QTEST_MAIN(TestControls)
#include "tst_ui_controls.moc"
