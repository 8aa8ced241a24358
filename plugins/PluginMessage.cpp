#include "plugins/PluginMessage.h"

#include "platform/widgets/MessageBox.h"

namespace {
// A kind outside 0..2: the message window shows no picture.
constexpr TMsgKind kPlainMessage = 3;
}  // namespace

void ShowPluginMessage(const std::string& text) { ShowMessageBox(text, kPlainMessage, {mbOK}); }
