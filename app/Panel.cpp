// SPDX-License-Identifier: MIT
#include "Panel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace qelvo {

TBevelPanel::TBevelPanel(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(BevelWidth, BevelWidth, BevelWidth, BevelWidth);
}

void TBevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
}

}  // namespace qelvo
