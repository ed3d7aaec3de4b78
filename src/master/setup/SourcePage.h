#pragma once
// The "Source codes" page of the set-up screen: the booking sources (SOURCE). A new code is
// typed in place of the code (upper case, three characters) and saved at once with an empty
// description. "PRV" (a renter who has hired before) keeps its description and cannot be
// deleted; nor can a source that a booking carries.
#include <QWidget>

class QLineEdit;
class QPushButton;
class TSetupData;

namespace dataui {
class DataGrid;
class DataNavigator;
class FieldEdit;
class FieldLabel;
} // namespace dataui

class TSourcePage : public QWidget {
    Q_OBJECT
public:
    TSourcePage(TSetupData& data, QWidget* parent = nullptr);

    void FormCreate();

    void btnInsert4Click();
    void NewCode4Exit();
    void btnDelete4Click();
    void btnAccept4Click();
    void btnReject4Click();
    bool SourceBeforeEdit();
    void MRead4();
    void SourceCodeChange();
    bool CanDelete4();

    bool SaveOnClose();
    void DiscardOnClose();

    dataui::DataGrid* SourceGrid = nullptr;
    dataui::DataNavigator* Navigator = nullptr;
    dataui::FieldLabel* SourceCode = nullptr;
    QLineEdit* NewCode4 = nullptr;
    dataui::FieldEdit* SourceDesc = nullptr;
    QPushButton* btnInsert4 = nullptr;
    QPushButton* btnDelete4 = nullptr;
    QPushButton* btnAccept4 = nullptr;
    QPushButton* btnReject4 = nullptr;

signals:
    void editStateChanged();

private:
    void setReadMode(bool read);
    bool isProtected() const;
    void hideNewCode();

    TSetupData& data_;
    bool inNewCodeExit_ = false;
};
