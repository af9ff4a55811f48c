#pragma once

#include <QProgressBar>

// The upgrade window's progress bar: a rounded track with a striped fill in
// the upper half of the widget and the percentage centred below it.
class RadiusProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit RadiusProgressBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
