# Makes a certificate authority for tests and a server certificate for
# 127.0.0.1 signed by it, plus a header that compiles the authority into a
# test. Run as: cmake -DOPENSSL=<openssl> -DOUT=<folder> -P MakeTestCa.cmake
file(MAKE_DIRECTORY "${OUT}")
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${error}")
  endif()
endfunction()
file(WRITE "${OUT}/server.cnf" "[v3_server]\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n")
run(${OPENSSL} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout test_ca.key -out test_ca.pem
    -days 3650 -subj "/CN=slownik test CA" -addext "basicConstraints=critical,CA:TRUE"
    -addext "keyUsage=critical,keyCertSign,cRLSign")
run(${OPENSSL} req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout server.key -out server.csr
    -subj "/CN=127.0.0.1")
run(${OPENSSL} x509 -req -in server.csr -CA test_ca.pem -CAkey test_ca.key -CAcreateserial -out server.pem
    -days 3650 -extfile server.cnf -extensions v3_server)
file(READ "${OUT}/test_ca.pem" ca)
file(WRITE "${OUT}/TestCa.h.tmp" "#pragma once\n\n// Made at build time by MakeTestCa.cmake.\ninline constexpr const char* kTestCaPem = R\"PEM(${ca})PEM\";\n")
file(RENAME "${OUT}/TestCa.h.tmp" "${OUT}/TestCa.h")
