# What `cmake --graphviz` draws for docs/architecture.md (make architecture): the system's own
# libraries and programs and how they link, without third-party libraries, tests and benchmarks.
set(GRAPHVIZ_GRAPH_NAME "zarnekto")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^test_" "_texts$" "zarnekto-bench" "^fuzz" "^Py")
