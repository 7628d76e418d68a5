// Writes a generated hilly survey as a points text file, for whole-program
// runs of the editor and of korvel-batch:
//   korvel_make_survey N OUT.txt [random]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/io/number_format.h"
#include "survey_generator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvel_make_survey N OUT.txt [random]\n");
        return 2;
    }
    const std::size_t n = std::strtoull(argv[1], nullptr, 10);
    const auto order =
        argc > 3 && std::string(argv[3]) == "random" ? korvel::survey::Order::Random : korvel::survey::Order::Spatial;
    korvel::PointList points = korvel::survey::generate_hilly_survey(n, 7, order);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::string line;
    for (const auto& p : points) {
        line.clear();
        line += p->name;
        line += ' ';
        korvel::append_real(line, p->north);
        line += ' ';
        korvel::append_real(line, p->east);
        line += ' ';
        korvel::append_real(line, p->height);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
