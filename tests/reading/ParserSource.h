#pragma once
// Sources for parser tests: a stream that hands out its bytes in pieces of chosen sizes, so that
// chunk borders fall exactly where a test wants them, and a parser set up over it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MessageLog.h"
#include "xml/io/Streams.h"
#include "xml/reading/XmlParser.h"

namespace xml {

class TTrickleStream : public TStream {
 public:
  // Each read returns at most the next size of APieces; the last size repeats. No sizes: whole.
  TTrickleStream(std::string AData, std::vector<int32_t> APieces = {})
      : FData(std::move(AData)), FPieces(std::move(APieces)) {}

  int32_t Read(void* Buffer, int32_t Count) override {
    int32_t Piece = static_cast<int32_t>(FData.size());
    if (!FPieces.empty()) Piece = FPieces[std::min(FReads, FPieces.size() - 1)];
    ++FReads;
    const auto Left = static_cast<int32_t>(FData.size() - FPosition);
    const int32_t N = std::max(0, std::min({Count, Piece, Left}));
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
    FPosition += static_cast<size_t>(N);
    return N;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int32_t Seek(int32_t Offset, uint16_t Origin) override {
    const int64_t Base = Origin == soFromBeginning ? 0
                         : Origin == soFromCurrent ? static_cast<int64_t>(FPosition)
                                                   : static_cast<int64_t>(FData.size());
    FPosition = static_cast<size_t>(
        std::clamp<int64_t>(Base + Offset, 0, static_cast<int64_t>(FData.size())));
    return static_cast<int32_t>(FPosition);
  }

 private:
  std::string FData;
  std::vector<int32_t> FPieces;
  size_t FReads = 0;
  size_t FPosition = 0;
};

// A parser with its source and the log of its messages, kept together for a test.
struct TParserFixture {
  enum TStart { stDetect, stUtf8 };

  TParserFixture(std::string AData, std::vector<int32_t> APieces = {}, TStart AStart = stUtf8)
      : Source(std::move(AData), std::move(APieces)), Parser(&Log, Source, 256) {
    if (AStart == stDetect)
      Parser.ReadBOM();
    else
      Parser.DecodeLatestChunk();
  }

  // Everything left, read byte by byte.
  std::string ReadRest() {
    std::string Text;
    for (char C = Parser.NextChar(); !Parser.EndOfStream(); C = Parser.NextChar()) Text += C;
    return Text;
  }

  TMessageLog Log;
  TTrickleStream Source;
  TXmlParser Parser;
};

}  // namespace xml
