// The peer the benchmarks compare with: the same jobs done with Debian's
// igraph. Reads an el file as an undirected graph and simplifies it, then
//   igraph_peer read FILE        nothing more
//   igraph_peer coreness FILE    the core number of every node; prints the largest
//   igraph_peer triangles FILE   the number of triangles
#include <igraph/igraph.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: igraph_peer read|coreness|triangles FILE\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[2], "r");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  igraph_t graph;
  if (igraph_read_graph_edgelist(&graph, file, 0, IGRAPH_UNDIRECTED) != IGRAPH_SUCCESS) return 1;
  std::fclose(file);
  igraph_simplify(&graph, true, true, nullptr);
  std::fprintf(stderr, "nodes %lld, edges %lld\n", (long long)igraph_vcount(&graph),
               (long long)igraph_ecount(&graph));

  if (std::strcmp(argv[1], "coreness") == 0) {
    igraph_vector_int_t cores;
    igraph_vector_int_init(&cores, 0);
    igraph_coreness(&graph, &cores, IGRAPH_ALL);
    std::fprintf(stderr, "degeneracy %lld\n",
                 (long long)(igraph_vector_int_size(&cores) ? igraph_vector_int_max(&cores) : 0));
    igraph_vector_int_destroy(&cores);
  } else if (std::strcmp(argv[1], "triangles") == 0) {
    igraph_vector_t per_node;
    igraph_vector_init(&per_node, 0);
    igraph_adjacent_triangles(&graph, &per_node, igraph_vss_all());
    std::fprintf(stderr, "triangles %.0f\n", igraph_vector_sum(&per_node) / 3);
    igraph_vector_destroy(&per_node);
  }
  igraph_destroy(&graph);
  return 0;
}
