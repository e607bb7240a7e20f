{ Names of the System unit that a program declares again for its own use. }
var
  count: integer;
  length, copy: integer;
  sin: real;
begin
  count := 1;
  length := 3;
  copy := length * 2 + count;
  sin := copy / 4;
  writeln(length, ' ', copy, ' ', sin:0:2);
end.
