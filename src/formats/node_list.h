#pragma once
// The --nodes file of subgraph: node ids in decimal separated by white space
// (spaces, tabs, line ends), in any order, repeats allowed. An empty file is
// refused as every mapped input is.
#include <cstdint>
#include <string>
#include <vector>

// One flag a node of a graph of `nodes` nodes, set for every id the file
// holds. Refuses the first token, in file order, that is not a decimal
// number or names no node of the graph, with one line naming the file, the
// line and the token: 'Bad node list picks.txt, line 3: "x1" is not a node
// id; the file holds node ids from 0 to 9 separated by white space', or
// '... line 4: "12" is not a node of the graph, whose ids run from 0 to 9'.
std::vector<uint8_t> ReadNodeList(const std::string& path, uint64_t nodes);
