#pragma once
// A titled group of radio buttons with an item index (-1 when none is chosen), as the
// general-report windows offer their choices ("Report sequence", "Print for", ...).
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& objectName, const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index); // does not emit clicked
    QStringList items() const;
    // Rewrites the item texts (same number of items keeps the choice).
    void setItems(const QStringList& items);
    QString itemText(int index) const;

signals:
    // The user (or click()) chose an item.
    void clicked(int index);

public slots:
    void click(int index);

private:
    QButtonGroup* buttons_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};
