/*
 * Shows Qt's save dialog, or asks the process-wide hook instead when one is set. It converts the
 * "description|patterns" filter into Qt's form and gives a chosen name that has no suffix the
 * DefaultExt.
 */
#include "vcl/SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "vcl/Bridge.h"

namespace {

TSaveDialog::ExecuteHook& Hook() {
  static TSaveDialog::ExecuteHook hook;
  return hook;
}

}  // namespace

// "CSV (*.csv)|*.csv|All (*.*)|*.*" splits into four parts. It becomes "CSV (*.csv);;All (*)",
// using the text before "(" as the label. A trailing part without its pair is skipped, and ";"
// between patterns becomes a space.
QString vcl::QtFilter(const String& filter) {
  const QStringList parts = vcl::ToQString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ').replace("*.*", "*");
    filters << parts[i].section('(', 0, 0).trimmed() + " (" + patterns + ")";
  }
  return filters.join(";;");
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TComponent(AOwner) {}

void TSaveDialog::SetExecuteHook(ExecuteHook hook) {
  Hook() = std::move(hook);
}

bool TSaveDialog::Execute() {
  std::optional<String> chosen;
  if (Hook()) {
    chosen = Hook()(*this);
  } else {
    const QString name = QFileDialog::getSaveFileName(
        nullptr, vcl::ToQString(Title), vcl::ToQString(FileName), vcl::QtFilter(Filter));
    if (!name.isEmpty()) chosen = vcl::FromQString(name);
  }
  if (!chosen || chosen->empty()) return false;
  // With DefaultExt "csv", "data" becomes "data.csv" and "data.txt" stays as it is. Names from the
  // hook are treated the same way.
  if (!DefaultExt.empty() && QFileInfo(vcl::ToQString(*chosen)).suffix().isEmpty())
    *chosen += "." + DefaultExt;
  FileName = *chosen;
  return true;
}
