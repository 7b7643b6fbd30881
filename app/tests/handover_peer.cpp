// A later start in a process of its own: hands its link to the running
// instance for a data folder. Arguments: the data folder, then the start's
// arguments. Exit status 0 when the link was taken, 3 when not, 4 when the
// running instance can't take a link that long, 5 when it takes none in time.

#include "app/src/process/single_instance.hpp"
#include "app/src/process/start_link.hpp"
#include "app/src/process/start_options.hpp"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    auto args = tarnik::app::arguments_after_program(argc, argv);
    std::vector<std::string> start_args(args.begin() + 1, args.end());
    auto link = tarnik::app::find_start_link(start_args);
    auto name = tarnik::app::single_instance_socket_name(tarnik::app::instance_folder(args[0]));
    switch (tarnik::app::hand_over_link(name, link)) {
    case tarnik::app::HandOver::Taken:
        return 0;
    case tarnik::app::HandOver::TooLong:
        return 4;
    case tarnik::app::HandOver::NotTaking:
        return 5;
    case tarnik::app::HandOver::NoInstance:
        break;
    }
    return 3;
}
