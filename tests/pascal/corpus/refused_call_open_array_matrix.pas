{ An open array takes arrays of one index, not a matrix. }
function Total(const v: array of integer): integer;
var
  k: integer;
begin
  Total := 0;
  for k := 0 to high(v) do
    Total := Total + v[k];
end;

var
  m: array[1..2, 1..3] of integer;
begin
  writeln(Total(m));
end.
