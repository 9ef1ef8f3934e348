#pragma once

#include <memory>

#include <QDialog>

namespace Ui
{
class TfrmAbout;
}

// The maker's home page: scheme and host only.
inline constexpr const char* HomePageAddress = "http://tolvern.example";

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

    void btnOKClick();
    void txtURLClick();

    void setVisible(bool visible) override;

protected:
    // The window has no cancel button: Escape does not close it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();

    std::unique_ptr<Ui::TfrmAbout> ui;
};
