/*
 * Shows Qt's file-open dialog, or asks the process-wide hook instead when one is set, and copies a
 * non-empty answer into FileName; an empty answer or a cancel leaves FileName as it was and
 * returns false.
 */
#include "vcl/OpenDialog.h"

#include <QFileDialog>

#include "vcl/Bridge.h"

namespace {

TOpenDialog::ExecuteHook& Hook() {
  static TOpenDialog::ExecuteHook hook;
  return hook;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

void TOpenDialog::SetExecuteHook(ExecuteHook hook) {
  Hook() = std::move(hook);
}

bool TOpenDialog::Execute() {
  std::optional<String> chosen;
  if (Hook()) {
    chosen = Hook()(*this);
  } else {
    const QString name = QFileDialog::getOpenFileName(
        nullptr, vcl::ToQString(Title), vcl::ToQString(FileName), vcl::QtFilter(Filter));
    if (!name.isEmpty()) chosen = vcl::FromQString(name);
  }
  if (!chosen || chosen->empty()) return false;
  FileName = *chosen;
  return true;
}
