// A menu caption shown as plain text loses the marks of its mnemonic, and only those.
#include <QString>
#include <gtest/gtest.h>

#include "platform/widgets/MenuKeys.h"

TEST(WithoutMnemonic, DropsTheMarkAndKeepsADoubledAmpersand) {
  const struct {
    const char* caption;
    const char* plain;
  } cases[] = {
      {"&File", "File"},
      {"Log &out", "Log out"},
      {"Hľadať ď&alej", "Hľadať ďalej"},
      {"Zr&ušiť používateľa", "Zrušiť používateľa"},
      {"Save && close", "Save & close"},
      {"&&&Print", "&Print"},
      {"trailing &", "trailing "},
      {"no mark", "no mark"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::WithoutMnemonic(QString::fromUtf8(c.caption)).toStdString(), c.plain) << c.caption;
}
