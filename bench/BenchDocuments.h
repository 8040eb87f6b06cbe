#pragma once
// The benchmark documents shared by the loading and saving benches: Debian's shared-mime-info
// database (read from disk) and a generated catalogue of at least 50 MB.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xml::bench {

inline const char* const cMimeDatabasePath = "/usr/share/mime/packages/freedesktop.org.xml";

// The arguments of a bench's main without "--mime=PATH", whose PATH goes to AMimePath.
inline std::vector<char*> TakeMimeOption(int argc, char** argv, std::string& AMimePath) {
  std::vector<char*> Rest;
  for (int I = 0; I < argc; ++I) {
    if (std::strncmp(argv[I], "--mime=", 7) == 0)
      AMimePath = argv[I] + 7;
    else
      Rest.push_back(argv[I]);
  }
  return Rest;
}

// The whole file, or empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

// Records of a catalogue: attributes, short and long text, references, non-ASCII text, empty
// elements, comments and a CDATA section now and then, four levels deep.
inline std::string GenerateDocument(size_t AMinimumSize) {
  static const char* const cWords[] = {"alpha",  "Straße", "ёлка",  "delta", "東京",
                                       "gamma",  "naïve",  "omega", "kappa", "ζήτα",
                                       "lambda", "sigma",  "über",  "theta", "epsilon"};
  std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue version=\"2\">\n";
  uint32_t Seed = 12345;
  auto Next = [&Seed] {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 16) & 0x7FFF;
  };
  for (size_t I = 0; Text.size() < AMinimumSize; ++I) {
    const std::string Id = std::to_string(I);
    Text += "  <item id=\"" + Id + "\" kind=\"" + cWords[Next() % 15] + "\" rank='" +
            std::to_string(Next() % 100) + "'>\n";
    Text += "    <name>" + std::string(cWords[Next() % 15]) + " " + cWords[Next() % 15] + " " + Id +
            "</name>\n";
    Text += "    <description>";
    for (int W = 0, N = 5 + Next() % 25; W < N; ++W) {
      Text += cWords[Next() % 15];
      Text += (W % 7 == 6) ? " &amp; " : " ";
    }
    Text += "</description>\n    <tags>";
    for (int T = 0, N = Next() % 4; T < N; ++T)
      Text +=
          "<tag weight=\"" + std::to_string(Next() % 10) + "\">" + cWords[Next() % 15] + "</tag>";
    Text += "</tags>\n    <price currency=\"EUR\">" + std::to_string(Next() % 1000) + "." +
            std::to_string(Next() % 100) + "</price>\n";
    if (I % 50 == 0) Text += "    <!-- checked by " + std::string(cWords[Next() % 15]) + " -->\n";
    if (I % 97 == 0) Text += "    <raw><![CDATA[if (a < b && c > d) return;]]></raw>\n";
    Text += "    <flags hidden=\"false\"/>\n  </item>\n";
  }
  return Text + "</catalogue>\n";
}

}  // namespace xml::bench
