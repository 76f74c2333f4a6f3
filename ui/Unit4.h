#pragma once

#include <QDialog>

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
    explicit TNastaveni(QWidget* parent = nullptr);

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

    // The list's name at the selected row; empty when none is selected.
    QString SelectedFileName() const;
    // Adds a name where the list's order puts it: at the end, or in
    // alphabetical order while sorting is on.
    void AddFileName(const QString& name);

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

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadFileList();
    void SortList();
    bool ChooseColor(TShape* shape);
    bool m_sorted = false;
};

extern TNastaveni* Nastaveni;
