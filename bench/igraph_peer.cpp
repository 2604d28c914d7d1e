// The peer the benchmarks compare with: the same jobs done with Debian's
// igraph. Reads an el file as an undirected graph and simplifies it, then
//   igraph_peer read FILE        nothing more
//   igraph_peer coreness FILE    the core number of every node; prints the largest
//   igraph_peer triangles FILE   the number of triangles
//   igraph_peer components FILE  the connected components; prints their number, the largest
//                                and the time of igraph_connected_components alone
//   igraph_peer transitivity FILE  3 triangles / wedges
//   igraph_peer avglocal FILE    the mean local clustering coefficient (0 below degree 2)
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

// The clustering jobs, with nodes of degree below 2 counted as 0, as clustering counts them.
void PrintTransitivity(const igraph_t& graph) {
  igraph_real_t transitivity = 0;
  igraph_transitivity_undirected(&graph, &transitivity, IGRAPH_TRANSITIVITY_ZERO);
  std::fprintf(stderr, "transitivity %.9f\n", transitivity);
}

void PrintAverageLocalClustering(const igraph_t& graph) {
  igraph_real_t average = 0;
  igraph_transitivity_avglocal_undirected(&graph, &average, IGRAPH_TRANSITIVITY_ZERO);
  std::fprintf(stderr, "average clustering %.9f\n", average);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: igraph_peer read|coreness|triangles|components|transitivity|avglocal "
                 "FILE\n");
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
  } else if (std::strcmp(argv[1], "transitivity") == 0) {
    PrintTransitivity(graph);
  } else if (std::strcmp(argv[1], "avglocal") == 0) {
    PrintAverageLocalClustering(graph);
  }
  igraph_destroy(&graph);
  return 0;
}
