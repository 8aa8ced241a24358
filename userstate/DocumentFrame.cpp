/*
 * Keeps the one registered document frame in a file-local pointer.
 */
#include "userstate/DocumentFrame.h"

namespace {
TDocumentFrame* currentFrame = nullptr;
}

TDocumentFrame* DocumentFrame() { return currentFrame; }
void SetDocumentFrame(TDocumentFrame* frame) { currentFrame = frame; }
