#pragma once

#include <QDialog>

namespace Ui {
class choseProduct;
}

// A chooser of a controller model: Save keeps the chosen name.
class choseProduct : public QDialog
{
    Q_OBJECT

public:
    explicit choseProduct(QWidget *parent = nullptr);
    ~choseProduct() override;

    QString chosenModel() const { return model; }

private slots:
    void on_generalSave_btn_clicked();

private:
    Ui::choseProduct *ui;
    QString model;
};
