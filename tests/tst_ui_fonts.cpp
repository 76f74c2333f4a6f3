// Fitting a label's font in one search must land where the two steps it
// stands for land: the largest font whose cell height fits, then shrunk
// until the text ends in time.
#include "TestSupport.h"

#include "Controls.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void fitInCellMatchesTheTwoSteps_data();
    void fitInCellMatchesTheTwoSteps();
};

void TestFonts::fitInCellMatchesTheTwoSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("right");
    // The About window's title as it is laid out, and texts and room enough,
    // too little or none at all for a range of cells.
    QTest::newRow("About title") << QStringLiteral("Quoralix") << true << 272;
    QTest::newRow("title, wide") << QStringLiteral("Quoralix") << true << 2000;
    QTest::newRow("title, narrow") << QStringLiteral("Quoralix") << false << 150;
    QTest::newRow("long, regular") << QStringLiteral("Výpočet indexu tělesné hmotnosti") << false << 200;
    QTest::newRow("long, bold") << QStringLiteral("Výpočet indexu tělesné hmotnosti") << true << 320;
    QTest::newRow("no room") << QStringLiteral("Quoralix") << true << 60;
}

void TestFonts::fitInCellMatchesTheTwoSteps()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(int, right);
    QWidget window;
    window.setFont(PixelFont(11));
    for (int cell = 1; cell <= 80; cell += cell < 20 ? 1 : 7) {
        QLabel* twoSteps = NewLabel(&window, "twoSteps", text, 88, 1, CellHeightFont(cell, bold));
        FitLabel(twoSteps, right);
        QLabel* oneSearch = NewLabel(&window, "oneSearch", text, 88, 1);
        FitLabelInCell(oneSearch, cell, bold, right);
        const QString where = QStringLiteral("cell %1").arg(cell);
        QVERIFY2(oneSearch->font() == twoSteps->font(), qPrintable(where + QStringLiteral(": pixel size %1, not %2")
                                                                            .arg(oneSearch->font().pixelSize())
                                                                            .arg(twoSteps->font().pixelSize())));
        QVERIFY2(oneSearch->size() == twoSteps->size(), qPrintable(where));
        delete twoSteps;
        delete oneSearch;
    }
}

QTEST_MAIN(TestFonts)
#include "tst_ui_fonts.moc"
