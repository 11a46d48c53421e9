/*
 * Keeps the list sorted and unique by clearing room before each insertion, and hands a finished
 * list to a toolbar, remembering it only once the slot has been taken.
 */
#include "smartcombo.h"

#include <QAbstractItemView>
#include <QFont>

#include <algorithm>

#include "platform/font.h"
#include "platform/mainframe.h"

namespace lamello {

CSmartComboBox::CSmartComboBox(QWidget* parent) : QComboBox(parent) {
  QFont font(QString::fromStdString(platform::mappedFace("MS Sans Serif")));
  font.setPixelSize(10);
  font.setWeight(QFont::Normal);
  setFont(font);
  setEditable(false);
}

bool CSmartComboBox::SortsBefore(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) < 0;
}

int CSmartComboBox::AddString(const QString& text) {
  if (text.isEmpty()) return -1;
  for (int i = 0; i < count(); ++i) {
    if (itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
      removeItem(i);
      break;
    }
  }
  // Runs before the place is sought, so a full list loses its last entry even when the new text
  // sorts after it.
  if (count() >= kMaxEntries) removeItem(count() - 1);
  int at = 0;
  while (at < count() && !SortsBefore(text, itemText(at))) ++at;
  insertItem(at, text);
  return at;
}

bool CToolBarWithCombo::CreateCombo(platform::MainFrame& frame, int id, int width, int dropHeight) {
  auto* combo = new CSmartComboBox;
  combo->setFixedWidth(width);
  combo->view()->setMinimumHeight(0);
  combo->setMaxVisibleItems(std::max(1, dropHeight / std::max(1, combo->fontMetrics().height() + 2)));
  combo->setFocusPolicy(Qt::TabFocus);
  // Without a parent the combo is still owned here, so a refused one must be deleted.
  if (!frame.replaceToolButton(id, combo)) {
    delete combo;
    return false;
  }
  combo_ = combo;
  return true;
}

}  // namespace lamello
