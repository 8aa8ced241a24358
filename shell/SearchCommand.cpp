// Search > Search in files: the search window over the main window (the account
// window's item forwards here).
#include <memory>

#include "platform/widgets/Modal.h"
#include "shell/MainForm.h"
#include "summaries/SearchWindow.h"

void TForm1::Hadavsboroch1Click(QObject*) {
  std::unique_ptr<TfSearch> search(platform::CreateForm<TfSearch>(this));
  platform::ShowModal(search.get());
}
