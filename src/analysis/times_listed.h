#pragma once
// How many entries of the lists name each node: the check that lists that
// are not known to be symmetric list every node as often as it lists.
#include <vector>

#include "graph/entry_lists.h"
#include "graph/graph.h"

// listed[x] becomes the number of entries naming x (listed is resized to the
// node count); false, with those counts left partial, when an entry names no
// node of the graph. Besides the counts it holds at most 8 B per node for a
// while.
template <typename Offset>
bool CountTimesListed(const EntryListsOf<Offset>& lists, std::vector<node_t>& listed);
