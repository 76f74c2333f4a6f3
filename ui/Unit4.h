#pragma once

#include "Color.h"
#include "Controls.h"
#include "Windowing.h"

#include <QDialog>
#include <QStringList>

#include <exception>
#include <optional>

class QCheckBox;
class QColorDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TShape;

// The settings dialog: the two window colours on one tab, the log files of
// the registry on the other.
class TNastaveni : public TBuiltOnFirstShow<QDialog> {
    Q_OBJECT
public:
    // Starts with the main window's two colours in its swatches.
    TNastaveni(TColor mainColor, TColor tableColor, QWidget* parent = nullptr);

    enum TPage { pgColors = 0, pgFiles = 1 };

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    TShape* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    TShape* Shape2 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button5 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    // Made on the first colour choice; until then null.
    QColorDialog* ColorDialog1 = nullptr;

    // Shows the dialog modally on the given page; exec() keeps the page it
    // last showed.
    int ExecOnPage(TPage page);

    // The list's name at the selected row; nothing when none is selected.
    std::optional<QString> SelectedFileName() const;

    // A log file was created and registered (by the new-file dialog): it
    // joins the list where the list's order puts it, viewing and deleting
    // become possible, and the first entry is selected.
    void FileCreated(const QString& fileName);

    void FormCreate();
    void FormActivate();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void CheckBox1Click();

    void done(int result) override;

signals:
    // "OK": the main window takes these colours.
    void ColorsApplied(TColor mainColor, TColor tableColor);

protected:
    void Build() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadFileList();
    void SortList();
    void AddFileName(const QString& name);
    bool ChooseColor(TShape* shape);
    bool m_sorted = false;
    // "OK" shows its own failure before the one of closing.
    bool m_holdCloseFailure = false;
    std::exception_ptr m_closeFailure;
    // The colours the main window shows, which "Storno" returns the swatches to.
    TColor m_mainColor;
    TColor m_tableColor;
    // The registry as the program started, which the list shows once made.
    QStringList m_namesAtStart;
};

extern TNastaveni* Nastaveni;
