// The peer the benchmarks compare with: the same jobs done with Debian's
// igraph. Reads an el file as an undirected graph and simplifies it, then
//   igraph_peer read FILE        nothing more
//   igraph_peer coreness FILE    the core number of every node; prints the largest
//   igraph_peer triangles FILE   the number of triangles
//   igraph_peer components FILE  the connected components; prints their number, the largest
//                                and the time of igraph_connected_components alone
#include <igraph/igraph.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

void Components(const igraph_t& graph) {
  igraph_vector_int_t membership, sizes;
  igraph_vector_int_init(&membership, 0);
  igraph_vector_int_init(&sizes, 0);
  igraph_integer_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  igraph_connected_components(&graph, &membership, &sizes, &count, IGRAPH_WEAK);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::fprintf(stderr, "components %lld, largest %lld\n", (long long)count,
               (long long)(igraph_vector_int_size(&sizes) ? igraph_vector_int_max(&sizes) : 0));
  std::fprintf(stderr, "igraph_connected_components: %lld ms\n",
               (long long)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  igraph_vector_int_destroy(&sizes);
  igraph_vector_int_destroy(&membership);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: igraph_peer read|coreness|triangles|components FILE\n");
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
  } else if (std::strcmp(argv[1], "components") == 0) {
    Components(graph);
  }
  igraph_destroy(&graph);
  return 0;
}
