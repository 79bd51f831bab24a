#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "mosquitto_broker.h"
#include "temp_folder.h"

namespace kav::testing {

// Throwaway certificate authorities, made with openssl when the test runs, and server
// certificates they sign, all in a folder of their own.
class TestCertificates {
public:
    // A CA named `name`: `name`.pem (its certificate) and `name`.key.
    bool makeCa(const std::string& name) {
        return openssl("req -x509 " + newKey(name) + " -days 2 -subj '/CN=" + name +
                       " test CA' -out " + folder_.file(name + ".pem"));
    }
    // A server certificate for `host` (an IPv4 address or a name), signed by the CA `ca`.
    bool issue(const std::string& ca, const std::string& name, const std::string& host) {
        const bool address = host.find_first_not_of("0123456789.") == std::string::npos;
        std::ofstream(folder_.file(name + ".ext"))
            << "basicConstraints=critical,CA:FALSE\n"
            << "subjectAltName=" << (address ? "IP:" : "DNS:") << host << "\n";
        return openssl("req " + newKey(name) + " -subj '/CN=" + host + "' -out " +
                       folder_.file(name + ".csr")) &&
               openssl("x509 -req -days 2 -in " + folder_.file(name + ".csr") + " -CA " +
                       certificate(ca) + " -CAkey " + key(ca) + " -CAcreateserial -extfile " +
                       folder_.file(name + ".ext") + " -out " + certificate(name));
    }
    std::string certificate(const std::string& name) const { return folder_.file(name + ".pem"); }
    std::string key(const std::string& name) const { return folder_.file(name + ".key"); }
    TlsListener listener(const std::string& name) const { return {certificate(name), key(name)}; }

private:
    std::string newKey(const std::string& name) const {
        return "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + key(name);
    }
    static bool openssl(const std::string& args) {
        return std::system(("openssl " + args + " >/dev/null 2>&1").c_str()) == 0;
    }

    TempFolder folder_;
};

}  // namespace kav::testing
