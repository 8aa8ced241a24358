// The summaries library: the summary run, its window and charts, and the search
// across documents.
