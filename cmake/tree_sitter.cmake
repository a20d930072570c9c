# The parser runtime and the grammars come as C sources inside npm packages
# (installed by scripts/build with --ignore-scripts); nothing in them is run.
set(TS_ROOT ${VELTRANE_NODE_MODULES}/tree-sitter/vendor/tree-sitter/lib)
if(NOT EXISTS ${TS_ROOT}/src/lib.c)
  message(FATAL_ERROR "tree-sitter sources missing under ${TS_ROOT}: run scripts/build")
endif()

set(TS_QUIET_FLAGS -w -g0 -O2)

add_library(tree_sitter_runtime STATIC ${TS_ROOT}/src/lib.c)
target_include_directories(tree_sitter_runtime SYSTEM PUBLIC ${TS_ROOT}/include)
target_include_directories(tree_sitter_runtime PRIVATE ${TS_ROOT}/src)
target_compile_options(tree_sitter_runtime PRIVATE -w -g0)
target_compile_definitions(tree_sitter_runtime PRIVATE _POSIX_C_SOURCE=200112L _DEFAULT_SOURCE)

# name;directory relative to node_modules. Each directory holds parser.c and
# optionally scanner.c.
set(TS_GRAMMARS
  bash tree-sitter-bash
  c tree-sitter-c
  cpp tree-sitter-cpp
  c_sharp tree-sitter-c-sharp
  css tree-sitter-css
  go tree-sitter-go
  html tree-sitter-html
  java tree-sitter-java
  javascript tree-sitter-javascript
  json tree-sitter-json
  kotlin @tree-sitter-grammars/tree-sitter-kotlin
  lua @tree-sitter-grammars/tree-sitter-lua
  perl tree-sitter-perl
  php tree-sitter-php/php
  python tree-sitter-python
  r @eagleoutice/tree-sitter-r
  ruby tree-sitter-ruby
  rust tree-sitter-rust
  scala tree-sitter-scala
  sql @derekstride/tree-sitter-sql
  swift tree-sitter-swift
  typescript tree-sitter-typescript/typescript
  tsx tree-sitter-typescript/tsx
  vue tree-sitter-vue
  xml @tree-sitter-grammars/tree-sitter-xml/xml
  yaml @tree-sitter-grammars/tree-sitter-yaml
)

add_library(tree_sitter_grammars STATIC)
set(TS_LANGUAGE_SYMBOLS)
list(LENGTH TS_GRAMMARS _n)
math(EXPR _last "${_n} - 1")
foreach(_i RANGE 0 ${_last} 2)
  math(EXPR _j "${_i} + 1")
  list(GET TS_GRAMMARS ${_i} _name)
  list(GET TS_GRAMMARS ${_j} _dir)
  set(_src ${VELTRANE_NODE_MODULES}/${_dir}/src)
  # Each grammar is its own object library so that its include path
  # (tree_sitter/parser.h of its own ABI) does not leak into the others.
  set(_files ${_src}/parser.c)
  if(EXISTS ${_src}/scanner.c)
    list(APPEND _files ${_src}/scanner.c)
  endif()
  if(EXISTS ${_src}/scanner.cc)
    list(APPEND _files ${_src}/scanner.cc)
  endif()
  add_library(ts_grammar_${_name} OBJECT ${_files})
  target_include_directories(ts_grammar_${_name} PRIVATE ${_src})
  target_compile_options(ts_grammar_${_name} PRIVATE ${TS_QUIET_FLAGS})
  target_sources(tree_sitter_grammars PRIVATE $<TARGET_OBJECTS:ts_grammar_${_name}>)
  list(APPEND TS_LANGUAGE_SYMBOLS tree_sitter_${_name})
endforeach()

# The Vue scanner compiles in a copy of the HTML scanner, exported under the
# HTML grammar's own names: rename that copy so the two never clash.
foreach(_fn create destroy scan serialize deserialize)
  target_compile_definitions(ts_grammar_vue PRIVATE
    tree_sitter_html_external_scanner_${_fn}=tree_sitter_vue_html_external_scanner_${_fn})
endforeach()

set_target_properties(tree_sitter_grammars PROPERTIES LINKER_LANGUAGE CXX)
target_link_libraries(tree_sitter_grammars PUBLIC tree_sitter_runtime)
