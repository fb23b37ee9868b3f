// The command line of the skyramp executable.
