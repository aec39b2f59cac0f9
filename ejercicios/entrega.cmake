# The learner's hand-in from the command line, a check of its own (label entrega):
#
#   cmake --preset ejercicios -DALUMNO="Ana Pérez" -DCORREO=ana@escuela.edu
#   ctest --preset ejercicios -L entrega
#
# The checker (comprobador --hand-in) builds each program and each structure test as the checks
# do, checks every exercise, and writes entrega.json at the project's root, as entrega.md says.
# What it is given is one file written here for each configuration: the learner's name, the
# build command, the programs, their exercises, sources and structure tests.
set(ALUMNO "" CACHE STRING "Tu nombre, para la entrega (ctest --preset ejercicios -L entrega)")
set(CORREO "" CACHE STRING "Tu correo o tu número de la escuela, para la entrega; puede quedar vacío")

# A text as JSON writes it, quotes included.
function(json_text out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" " " value "${value}")
  string(REPLACE "\t" " " value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

set(programs_json)
foreach(program IN LISTS programs)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${program}.json table)
  file(GLOB sources ${PROJECT_SOURCE_DIR}/${program}/*.cpp ${PROJECT_SOURCE_DIR}/${program}/*.h)
  set(quoted)
  foreach(source IN LISTS sources)
    json_text(source "${source}")
    list(APPEND quoted "${source}")
  endforeach()
  list(JOIN quoted ", " sources_json)
  set(structures)
  string(JSON count LENGTH "${table}" exercises)
  math(EXPR last "${count} - 1")
  foreach(e RANGE ${last})
    string(JSON exercise GET "${table}" exercises ${e} name)
    string(JSON structure ERROR_VARIABLE none GET "${table}" exercises ${e} structure)
    if(NOT none)
      list(APPEND structures
        "\"${exercise}\": {\"target\": \"structure-${exercise}\", \"program\": \"$<TARGET_FILE:structure-${exercise}>\"}")
    endif()
  endforeach()
  list(JOIN structures ", " structures_json)
  list(APPEND programs_json
    "{\"name\": \"${program}\", \"exercises\": \"${CMAKE_CURRENT_SOURCE_DIR}/${program}.json\", \"program\": \"$<TARGET_FILE:${program}>\", \"sources\": [${sources_json}], \"structures\": {${structures_json}}}")
endforeach()
list(JOIN programs_json ",\n    " programs_json)
json_text(student "${ALUMNO}")
json_text(email "${CORREO}")
json_text(output "${PROJECT_SOURCE_DIR}/entrega.json")
set(plan ${PROJECT_BINARY_DIR}/entrega-$<CONFIG>.json)
file(GENERATE OUTPUT ${plan} CONTENT "{
  \"student\": ${student},
  \"email\": ${email},
  \"output\": ${output},
  \"checker\": \"$<TARGET_FILE:comprobador>\",
  \"build\": [\"${CMAKE_COMMAND}\", \"--build\", \"${PROJECT_BINARY_DIR}\", \"--config\", \"$<CONFIG>\", \"--target\"],
  \"programs\": [
    ${programs_json}
  ]
}
")
add_test(NAME "entrega: tu trabajo en entrega.json, para tu docente"
  COMMAND comprobador --hand-in ${plan})
set_tests_properties("entrega: tu trabajo en entrega.json, para tu docente" PROPERTIES
  LABELS "ejercicio;entrega" FIXTURES_REQUIRED checker RESOURCE_LOCK build TIMEOUT 1800)
