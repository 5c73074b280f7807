# Renders SVG into FOLDER/N.png for each size N of SIZES (N,N,…); run by the
# build with -DRSVG_CONVERT=… -DSVG=… -DSIZES=… -DFOLDER=….
string(REPLACE "," ";" SIZES "${SIZES}")
foreach(size ${SIZES})
  execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${FOLDER}/${size}.png ${SVG}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not render ${SVG} at ${size} pixels")
  endif()
endforeach()
