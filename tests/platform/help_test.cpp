// Help requests: the help file at the anchor of a context.
#include <gtest/gtest.h>

#include "platform/Help.h"

TEST(Help, OpensTheFileAtTheContextAnchor) {
  std::vector<QUrl> requests;
  platform::SetHelpHookForTests([&](const QUrl& url) { requests.push_back(url); });
  platform::ShowHelp("/opt/fiskora/help-en.html", 303);
  platform::ShowHelp("/opt/fiskora/help en.html", platform::HelpContents);
  platform::SetHelpHookForTests({});
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].toString(), "file:///opt/fiskora/help-en.html#303");
  EXPECT_EQ(requests[1].toLocalFile(), "/opt/fiskora/help en.html");
  EXPECT_EQ(requests[1].fragment(), "contents");
}
