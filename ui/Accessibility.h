#pragma once

#include <QLabel>
#include <QString>

#include <functional>

class QAccessibleEvent;

// What a screen reader (Orca, over AT-SPI) learns about the windows: every
// control has a Czech name, the program's own widgets have interfaces of
// their own, and the band's message is announced as it appears.

// The caption without the colon that ends it: "Výška:" names the box
// "Výška". The toolkit keeps the colon in names it takes from a label.
QString WithoutColon(const QString& caption);

// The label names the control: it becomes the label's buddy, which tells
// assistive technology that the one labels the other, and takes the label's
// text, without its colon, as its name.
void NameAfterLabel(QLabel* label, QWidget* control);

// Hands a change to assistive technology.
void NotifyAccessibility(QAccessibleEvent& event);
// Sees every change NotifyAccessibility hands on; an empty hook sees none.
// The toolkit passes changes on only while a screen reader listens, which
// it never does on the offscreen platform the tests run on.
void SetAccessibilityHook(std::function<void(QAccessibleEvent&)> hook);

// The line that tells the band's message. A screen reader announces each
// message as it is shown, the same one again included, as a notification
// appearing; an empty line is no notification and is not shown to it.
class TMessageLabel : public QLabel {
    Q_OBJECT
public:
    explicit TMessageLabel(QWidget* parent = nullptr);

    // Shows the message (empty: none) and announces it; `detail` is read
    // after it.
    void SetMessage(const QString& message, const QString& detail = QString());
};
