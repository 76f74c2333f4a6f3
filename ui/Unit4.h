#pragma once

#include "Color.h"

#include <QDialog>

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
class TNastaveni : public QDialog {
    Q_OBJECT
public:
    // Starts with the main window's two colours in its swatches.
    TNastaveni(TColor mainColor, TColor tableColor, QWidget* parent = nullptr);

    enum TPage { pgColors = 0, pgFiles = 1 };

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    TShape* Shape1;
    QLabel* Label1;
    QPushButton* Button1;
    TShape* Shape2;
    QLabel* Label2;
    QPushButton* Button2;
    QPushButton* Button5;
    QWidget* TabSheet2;
    QGroupBox* GroupBox1;
    QListWidget* ListBox1;
    QPushButton* Button6;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QCheckBox* CheckBox1;
    QPushButton* Button3;
    QPushButton* Button4;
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

    void FormCreate(TColor mainColor, TColor tableColor);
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
};

extern TNastaveni* Nastaveni;
