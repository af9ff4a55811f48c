/*
 * Builds the chooser's form and stores the combo box's current text when its save button is
 * clicked.
 */
#include "choseproduct.h"
#include "ui_choseproduct.h"

choseProduct::choseProduct(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::choseProduct)
{
    ui->setupUi(this);
}

choseProduct::~choseProduct()
{
    delete ui;
}

void choseProduct::on_generalSave_btn_clicked()
{
    model = ui->comboBox->currentText();
}
